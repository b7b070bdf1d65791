-- Legacy structure statements of the point-of-sale list, positions 0 to 1755
-- (the service's structure statements follow them at run time), run by the
-- configurator from the counter empresa.IDSCRIPTPDV while no sistema_script
-- row is flagged scr_bl_origem_pdv. Older entries are in the dialect of the
-- database server the suite used before PostgreSQL, which PostgreSQL rejects.
-- Each entry follows a line holding only "--@@ " and its position; the
-- position is what the company counter counts, so entries are only ever
-- appended and a released entry's text never changes. An entry with no line
-- is the empty text. An entry whose text starts or ends with blanks is written
-- as one line --texto:"<text>", so no editor can trim what ran at stations.
-- Positions whose statement is no longer wanted hold a harmless SELECT, so
-- the log of a run stays readable.
--@@ 0
SELECT 1 -- posicao livre 0
--@@ 1
SELECT 1 -- posicao livre 1
--@@ 2
SELECT 1 -- posicao livre 2
--@@ 3
SELECT 1 -- posicao livre 3
--@@ 4
SELECT 1 -- posicao livre 4
--@@ 5
SELECT 1 -- posicao livre 5
--@@ 6
SELECT 1 -- posicao livre 6
--@@ 7
SELECT 1 -- posicao livre 7
--@@ 8
SELECT 1 -- posicao livre 8
--@@ 9
SELECT 1 -- posicao livre 9
--@@ 10
SELECT 1 -- posicao livre 10
--@@ 11
SELECT 1 -- posicao livre 11
--@@ 12
SELECT 1 -- posicao livre 12
--@@ 13
SELECT 1 -- posicao livre 13
--@@ 14
SELECT 1 -- posicao livre 14
--@@ 15
SELECT 1 -- posicao livre 15
--@@ 16
SELECT 1 -- posicao livre 16
--@@ 17
SELECT 1 -- posicao livre 17
--@@ 18
SELECT 1 -- posicao livre 18
--@@ 19
SELECT 1 -- posicao livre 19
--@@ 20
SELECT 1 -- posicao livre 20
--@@ 21
SELECT 1 -- posicao livre 21
--@@ 22
SELECT 1 -- posicao livre 22
--@@ 23
SELECT 1 -- posicao livre 23
--@@ 24
SELECT 1 -- posicao livre 24
--@@ 25
SELECT 1 -- posicao livre 25
--@@ 26
UPDATE FUNCIONARIOS SET INATIVO = 'N' WHERE INATIVO IS NULL
--@@ 27
SELECT 1 -- posicao livre 27
--@@ 28
SELECT 1 -- posicao livre 28
--@@ 29
SELECT 1 -- posicao livre 29
--@@ 30
SELECT 1 -- posicao livre 30
--@@ 31
SELECT 1 -- posicao livre 31
--@@ 32
SELECT 1 -- posicao livre 32
--@@ 33
SELECT 1 -- posicao livre 33
--@@ 34
SELECT 1 -- posicao livre 34
--@@ 35
SELECT 1 -- posicao livre 35
--@@ 36
SELECT 1 -- posicao livre 36
--@@ 37
SELECT 1 -- posicao livre 37
--@@ 38
SELECT 1 -- posicao livre 38
--@@ 39
SELECT 1 -- posicao livre 39
--@@ 40
SELECT 1 -- posicao livre 40
--@@ 41
SELECT 1 -- posicao livre 41
--@@ 42
SELECT 1 -- posicao livre 42
--@@ 43
SELECT 1 -- posicao livre 43
--@@ 44
SELECT 1 -- posicao livre 44
--@@ 45
SELECT 1 -- posicao livre 45
--@@ 46
SELECT 1 -- posicao livre 46
--@@ 47
UPDATE ADMINISTRADORA SET ATIVO = 'S' WHERE ATIVO IS NULL
--@@ 48
SELECT 1 -- posicao livre 48
--@@ 49
SELECT 1 -- posicao livre 49
--@@ 50
SELECT 1 -- posicao livre 50
--@@ 51
SELECT 1 -- posicao livre 51
--@@ 52
SELECT 1 -- posicao livre 52
--@@ 53
SELECT 1 -- posicao livre 53
--@@ 54
SELECT 1 -- posicao livre 54
--@@ 55
SELECT 1 -- posicao livre 55
--@@ 56
SELECT 1 -- posicao livre 56
--@@ 57
SELECT 1 -- posicao livre 57
--@@ 58
SELECT 1 -- posicao livre 58
--@@ 59
SELECT 1 -- posicao livre 59
--@@ 60
SELECT 1 -- posicao livre 60
--@@ 61
SELECT 1 -- posicao livre 61
--@@ 62
SELECT 1 -- posicao livre 62
--@@ 63
SELECT 1 -- posicao livre 63
--@@ 64
SELECT 1 -- posicao livre 64
--@@ 65
SELECT 1 -- posicao livre 65
--@@ 66
SELECT 1 -- posicao livre 66
--@@ 67
SELECT 1 -- posicao livre 67
--@@ 68
SELECT 1 -- posicao livre 68
--@@ 69
SELECT 1 -- posicao livre 69
--@@ 70
SELECT 1 -- posicao livre 70
--@@ 71
SELECT 1 -- posicao livre 71
--@@ 72
SELECT 1 -- posicao livre 72
--@@ 73
SELECT 1 -- posicao livre 73
--@@ 74
SELECT 1 -- posicao livre 74
--@@ 75
SELECT 1 -- posicao livre 75
--@@ 76
SELECT 1 -- posicao livre 76
--@@ 77
SELECT 1 -- posicao livre 77
--@@ 78
SELECT 1 -- posicao livre 78
--@@ 79
SELECT 1 -- posicao livre 79
--@@ 80
SELECT 1 -- posicao livre 80
--@@ 81
SELECT 1 -- posicao livre 81
--@@ 82
SELECT 1 -- posicao livre 82
--@@ 83
SELECT 1 -- posicao livre 83
--@@ 84
SELECT 1 -- posicao livre 84
--@@ 85
SELECT 1 -- posicao livre 85
--@@ 86
SELECT 1 -- posicao livre 86
--@@ 87
SELECT 1 -- posicao livre 87
--@@ 88
SELECT 1 -- posicao livre 88
--@@ 89
SELECT 1 -- posicao livre 89
--@@ 90
SELECT 1 -- posicao livre 90
--@@ 91
SELECT 1 -- posicao livre 91
--@@ 92
SELECT 1 -- posicao livre 92
--@@ 93
SELECT 1 -- posicao livre 93
--@@ 94
SELECT 1 -- posicao livre 94
--@@ 95
SELECT 1 -- posicao livre 95
--@@ 96
SELECT 1 -- posicao livre 96
--@@ 97
SELECT 1 -- posicao livre 97
--@@ 98
SELECT 1 -- posicao livre 98
--@@ 99
SELECT 1 -- posicao livre 99
--@@ 100
SELECT 1 -- posicao livre 100
--@@ 101
SELECT 1 -- posicao livre 101
--@@ 102
SELECT 1 -- posicao livre 102
--@@ 103
SELECT 1 -- posicao livre 103
--@@ 104
SELECT 1 -- posicao livre 104
--@@ 105
SELECT 1 -- posicao livre 105
--@@ 106
SELECT 1 -- posicao livre 106
--@@ 107
SELECT 1 -- posicao livre 107
--@@ 108
SELECT 1 -- posicao livre 108
--@@ 109
SELECT 1 -- posicao livre 109
--@@ 110
SELECT 1 -- posicao livre 110
--@@ 111
SELECT 1 -- posicao livre 111
--@@ 112
SELECT 1 -- posicao livre 112
--@@ 113
SELECT 1 -- posicao livre 113
--@@ 114
SELECT 1 -- posicao livre 114
--@@ 115
SELECT 1 -- posicao livre 115
--@@ 116
SELECT 1 -- posicao livre 116
--@@ 117
SELECT 1 -- posicao livre 117
--@@ 118
SELECT 1 -- posicao livre 118
--@@ 119
SELECT 1 -- posicao livre 119
--@@ 120
SELECT 1 -- posicao livre 120
--@@ 121
SELECT 1 -- posicao livre 121
--@@ 122
SELECT 1 -- posicao livre 122
--@@ 123
SELECT 1 -- posicao livre 123
--@@ 124
SELECT 1 -- posicao livre 124
--@@ 125
SELECT 1 -- posicao livre 125
--@@ 126
SELECT 1 -- posicao livre 126
--@@ 127
SELECT 1 -- posicao livre 127
--@@ 128
SELECT 1 -- posicao livre 128
--@@ 129
SELECT 1 -- posicao livre 129
--@@ 130
SELECT 1 -- posicao livre 130
--@@ 131
SELECT 1 -- posicao livre 131
--@@ 132
SELECT 1 -- posicao livre 132
--@@ 133
SELECT 1 -- posicao livre 133
--@@ 134
SELECT 1 -- posicao livre 134
--@@ 135
SELECT 1 -- posicao livre 135
--@@ 136
SELECT 1 -- posicao livre 136
--@@ 137
SELECT 1 -- posicao livre 137
--@@ 138
SELECT 1 -- posicao livre 138
--@@ 139
SELECT 1 -- posicao livre 139
--@@ 140
SELECT 1 -- posicao livre 140
--@@ 141
SELECT 1 -- posicao livre 141
--@@ 142
SELECT 1 -- posicao livre 142
--@@ 143
SELECT 1 -- posicao livre 143
--@@ 144
SELECT 1 -- posicao livre 144
--@@ 145
SELECT 1 -- posicao livre 145
--@@ 146
SELECT 1 -- posicao livre 146
--@@ 147
SELECT 1 -- posicao livre 147
--@@ 148
SELECT 1 -- posicao livre 148
--@@ 149
SELECT 1 -- posicao livre 149
--@@ 150
SELECT 1 -- posicao livre 150
--@@ 151
SELECT 1 -- posicao livre 151
--@@ 152
SELECT 1 -- posicao livre 152
--@@ 153
SELECT 1 -- posicao livre 153
--@@ 154
SELECT 1 -- posicao livre 154
--@@ 155
SELECT 1 -- posicao livre 155
--@@ 156
SELECT 1 -- posicao livre 156
--@@ 157
SELECT 1 -- posicao livre 157
--@@ 158
SELECT 1 -- posicao livre 158
--@@ 159
SELECT 1 -- posicao livre 159
--@@ 160
SELECT 1 -- posicao livre 160
--@@ 161
SELECT 1 -- posicao livre 161
--@@ 162
SELECT 1 -- posicao livre 162
--@@ 163
SELECT 1 -- posicao livre 163
--@@ 164
SELECT 1 -- posicao livre 164
--@@ 165
SELECT 1 -- posicao livre 165
--@@ 166
SELECT 1 -- posicao livre 166
--@@ 167
SELECT 1 -- posicao livre 167
--@@ 168
SELECT 1 -- posicao livre 168
--@@ 169
SELECT 1 -- posicao livre 169
--@@ 170
SELECT 1 -- posicao livre 170
--@@ 171
SELECT 1 -- posicao livre 171
--@@ 172
SELECT 1 -- posicao livre 172
--@@ 173
SELECT 1 -- posicao livre 173
--@@ 174
CREATE TABLE CONCENTRADOR (CON_CD_CONCENTRADOR INTEGER NOT NULL, CON_DS_STRINGSTATUS VARCHAR(100), CON_DS_IP VARCHAR(15), CON_CD_PORTA_TCP INTEGER, CON_CD_PORTA_SERIAL INTEGER, CON_FL_USA_REDE SIM_NAO, CON_DS_MODELO VARCHAR(15), CON_DS_PROTOCOLO VARCHAR(15))
--@@ 175
ALTER TABLE CONCENTRADOR ADD CONSTRAINT PK_CONCENTRADOR PRIMARY KEY (CON_CD_CONCENTRADOR)
--@@ 176
SELECT 1 -- posicao livre 176
--@@ 177
SELECT 1 -- posicao livre 177
--@@ 178
SELECT 1 -- posicao livre 178
--@@ 179
SELECT 1 -- posicao livre 179
--@@ 180
ALTER TABLE CONCENTRADOR ADD CON_TS_ULTIMALEITURA TIMESTAMP
--@@ 181
SELECT 1 -- posicao livre 181
--@@ 182
SELECT 1 -- posicao livre 182
--@@ 183
SELECT 1 -- posicao livre 183
--@@ 184
SELECT 1 -- posicao livre 184
--@@ 185
SELECT 1 -- posicao livre 185
--@@ 186
SELECT 1 -- posicao livre 186
--@@ 187
SELECT 1 -- posicao livre 187
--@@ 188
SELECT 1 -- posicao livre 188
--@@ 189
SELECT 1 -- posicao livre 189
--@@ 190
SELECT 1 -- posicao livre 190
--@@ 191
SELECT 1 -- posicao livre 191
--@@ 192
SELECT 1 -- posicao livre 192
--@@ 193
SELECT 1 -- posicao livre 193
--@@ 194
SELECT 1 -- posicao livre 194
--@@ 195
SELECT 1 -- posicao livre 195
--@@ 196
SELECT 1 -- posicao livre 196
--@@ 197
SELECT 1 -- posicao livre 197
--@@ 198
SELECT 1 -- posicao livre 198
--@@ 199
SELECT 1 -- posicao livre 199
--@@ 200
SELECT 1 -- posicao livre 200
--@@ 201
SELECT 1 -- posicao livre 201
--@@ 202
SELECT 1 -- posicao livre 202
--@@ 203
SELECT 1 -- posicao livre 203
--@@ 204
SELECT 1 -- posicao livre 204
--@@ 205
SELECT 1 -- posicao livre 205
--@@ 206
SELECT 1 -- posicao livre 206
--@@ 207
SELECT 1 -- posicao livre 207
--@@ 208
SELECT 1 -- posicao livre 208
--@@ 209
SELECT 1 -- posicao livre 209
--@@ 210
SELECT 1 -- posicao livre 210
--@@ 211
SELECT 1 -- posicao livre 211
--@@ 212
SELECT 1 -- posicao livre 212
--@@ 213
SELECT 1 -- posicao livre 213
--@@ 214
SELECT 1 -- posicao livre 214
--@@ 215
SELECT 1 -- posicao livre 215
--@@ 216
SELECT 1 -- posicao livre 216
--@@ 217
SELECT 1 -- posicao livre 217
--@@ 218
SELECT 1 -- posicao livre 218
--@@ 219
SELECT 1 -- posicao livre 219
--@@ 220
SELECT 1 -- posicao livre 220
--@@ 221
SELECT 1 -- posicao livre 221
--@@ 222
SELECT 1 -- posicao livre 222
--@@ 223
SELECT 1 -- posicao livre 223
--@@ 224
SELECT 1 -- posicao livre 224
--@@ 225
SELECT 1 -- posicao livre 225
--@@ 226
SELECT 1 -- posicao livre 226
--@@ 227
SELECT 1 -- posicao livre 227
--@@ 228
SELECT 1 -- posicao livre 228
--@@ 229
ALTER TABLE CONCENTRADOR ADD CON_FL_DUPLA_IDENTIFICACAO SIM_NAO
--@@ 230
SELECT 1 -- posicao livre 230
--@@ 231
SELECT 1 -- posicao livre 231
--@@ 232
SELECT 1 -- posicao livre 232
--@@ 233
SELECT 1 -- posicao livre 233
--@@ 234
SELECT 1 -- posicao livre 234
--@@ 235
SELECT 1 -- posicao livre 235
--@@ 236
SELECT 1 -- posicao livre 236
--@@ 237
SELECT 1 -- posicao livre 237
--@@ 238
SELECT 1 -- posicao livre 238
--@@ 239
SELECT 1 -- posicao livre 239
--@@ 240
SELECT 1 -- posicao livre 240
--@@ 241
SELECT 1 -- posicao livre 241
--@@ 242
SELECT 1 -- posicao livre 242
--@@ 243
SELECT 1 -- posicao livre 243
--@@ 244
SELECT 1 -- posicao livre 244
--@@ 245
SELECT 1 -- posicao livre 245
--@@ 246
SELECT 1 -- posicao livre 246
--@@ 247
SELECT 1 -- posicao livre 247
--@@ 248
SELECT 1 -- posicao livre 248
--@@ 249
SELECT 1 -- posicao livre 249
--@@ 250
SELECT 1 -- posicao livre 250
--@@ 251
SELECT 1 -- posicao livre 251
--@@ 252
SELECT 1 -- posicao livre 252
--@@ 253
SELECT 1 -- posicao livre 253
--@@ 254
SELECT 1 -- posicao livre 254
--@@ 255
SELECT 1 -- posicao livre 255
--@@ 256
SELECT 1 -- posicao livre 256
--@@ 257
SELECT 1 -- posicao livre 257
--@@ 258
SELECT 1 -- posicao livre 258
--@@ 259
SELECT 1 -- posicao livre 259
--@@ 260
SELECT 1 -- posicao livre 260
--@@ 261
SELECT 1 -- posicao livre 261
--@@ 262
SELECT 1 -- posicao livre 262
--@@ 263
SELECT 1 -- posicao livre 263
--@@ 264
SELECT 1 -- posicao livre 264
--@@ 265
SELECT 1 -- posicao livre 265
--@@ 266
SELECT 1 -- posicao livre 266
--@@ 267
SELECT 1 -- posicao livre 267
--@@ 268
SELECT 1 -- posicao livre 268
--@@ 269
SELECT 1 -- posicao livre 269
--@@ 270
SELECT 1 -- posicao livre 270
--@@ 271
SELECT 1 -- posicao livre 271
--@@ 272
SELECT 1 -- posicao livre 272
--@@ 273
SELECT 1 -- posicao livre 273
--@@ 274
SELECT 1 -- posicao livre 274
--@@ 275
SELECT 1 -- posicao livre 275
--@@ 276
SELECT 1 -- posicao livre 276
--@@ 277
SELECT 1 -- posicao livre 277
--@@ 278
SELECT 1 -- posicao livre 278
--@@ 279
SELECT 1 -- posicao livre 279
--@@ 280
SELECT 1 -- posicao livre 280
--@@ 281
SELECT 1 -- posicao livre 281
--@@ 282
SELECT 1 -- posicao livre 282
--@@ 283
SELECT 1 -- posicao livre 283
--@@ 284
SELECT 1 -- posicao livre 284
--@@ 285
SELECT 1 -- posicao livre 285
--@@ 286
SELECT 1 -- posicao livre 286
--@@ 287
SELECT 1 -- posicao livre 287
--@@ 288
SELECT 1 -- posicao livre 288
--@@ 289
SELECT 1 -- posicao livre 289
--@@ 290
SELECT 1 -- posicao livre 290
--@@ 291
SELECT 1 -- posicao livre 291
--@@ 292
SELECT 1 -- posicao livre 292
--@@ 293
SELECT 1 -- posicao livre 293
--@@ 294
SELECT 1 -- posicao livre 294
--@@ 295
SELECT 1 -- posicao livre 295
--@@ 296
SELECT 1 -- posicao livre 296
--@@ 297
SELECT 1 -- posicao livre 297
--@@ 298
SELECT 1 -- posicao livre 298
--@@ 299
SELECT 1 -- posicao livre 299
--@@ 300
CREATE TABLE IBPT (NCM VARCHAR(12) NOT NULL, ALIQNAC NUMERIC(15,2), ALIQIMP NUMERIC(15,2))
--@@ 301
ALTER TABLE IBPT ADD CONSTRAINT PK_IBPT PRIMARY KEY (NCM)
--@@ 302
SELECT 1 -- posicao livre 302
--@@ 303
SELECT 1 -- posicao livre 303
--@@ 304
SELECT 1 -- posicao livre 304
--@@ 305
SELECT 1 -- posicao livre 305
--@@ 306
SELECT 1 -- posicao livre 306
--@@ 307
SELECT 1 -- posicao livre 307
--@@ 308
SELECT 1 -- posicao livre 308
--@@ 309
SELECT 1 -- posicao livre 309
--@@ 310
SELECT 1 -- posicao livre 310
--@@ 311
SELECT 1 -- posicao livre 311
--@@ 312
SELECT 1 -- posicao livre 312
--@@ 313
SELECT 1 -- posicao livre 313
--@@ 314
SELECT 1 -- posicao livre 314
--@@ 315
SELECT 1 -- posicao livre 315
--@@ 316
SELECT 1 -- posicao livre 316
--@@ 317
SELECT 1 -- posicao livre 317
--@@ 318
SELECT 1 -- posicao livre 318
--@@ 319
SELECT 1 -- posicao livre 319
--@@ 320
SELECT 1 -- posicao livre 320
--@@ 321
SELECT 1 -- posicao livre 321
--@@ 322
SELECT 1 -- posicao livre 322
--@@ 323
SELECT 1 -- posicao livre 323
--@@ 324
SELECT 1 -- posicao livre 324
--@@ 325
SELECT 1 -- posicao livre 325
--@@ 326
SELECT 1 -- posicao livre 326
--@@ 327
SELECT 1 -- posicao livre 327
--@@ 328
SELECT 1 -- posicao livre 328
--@@ 329
SELECT 1 -- posicao livre 329
--@@ 330
SELECT 1 -- posicao livre 330
--@@ 331
SELECT 1 -- posicao livre 331
--@@ 332
SELECT 1 -- posicao livre 332
--@@ 333
SELECT 1 -- posicao livre 333
--@@ 334
SELECT 1 -- posicao livre 334
--@@ 335
SELECT 1 -- posicao livre 335
--@@ 336
SELECT 1 -- posicao livre 336
--@@ 337
SELECT 1 -- posicao livre 337
--@@ 338
SELECT 1 -- posicao livre 338
--@@ 339
SELECT 1 -- posicao livre 339
--@@ 340
SELECT 1 -- posicao livre 340
--@@ 341
SELECT 1 -- posicao livre 341
--@@ 342
SELECT 1 -- posicao livre 342
--@@ 343
SELECT 1 -- posicao livre 343
--@@ 344
SELECT 1 -- posicao livre 344
--@@ 345
SELECT 1 -- posicao livre 345
--@@ 346
SELECT 1 -- posicao livre 346
--@@ 347
SELECT 1 -- posicao livre 347
--@@ 348
SELECT 1 -- posicao livre 348
--@@ 349
SELECT 1 -- posicao livre 349
--@@ 350
SELECT 1 -- posicao livre 350
--@@ 351
SELECT 1 -- posicao livre 351
--@@ 352
SELECT 1 -- posicao livre 352
--@@ 353
SELECT 1 -- posicao livre 353
--@@ 354
SELECT 1 -- posicao livre 354
--@@ 355
SELECT 1 -- posicao livre 355
--@@ 356
SELECT 1 -- posicao livre 356
--@@ 357
SELECT 1 -- posicao livre 357
--@@ 358
SELECT 1 -- posicao livre 358
--@@ 359
SELECT 1 -- posicao livre 359
--@@ 360
SELECT 1 -- posicao livre 360
--@@ 361
SELECT 1 -- posicao livre 361
--@@ 362
SELECT 1 -- posicao livre 362
--@@ 363
SELECT 1 -- posicao livre 363
--@@ 364
SELECT 1 -- posicao livre 364
--@@ 365
SELECT 1 -- posicao livre 365
--@@ 366
SELECT 1 -- posicao livre 366
--@@ 367
SELECT 1 -- posicao livre 367
--@@ 368
SELECT 1 -- posicao livre 368
--@@ 369
SELECT 1 -- posicao livre 369
--@@ 370
SELECT 1 -- posicao livre 370
--@@ 371
SELECT 1 -- posicao livre 371
--@@ 372
SELECT 1 -- posicao livre 372
--@@ 373
SELECT 1 -- posicao livre 373
--@@ 374
SELECT 1 -- posicao livre 374
--@@ 375
SELECT 1 -- posicao livre 375
--@@ 376
SELECT 1 -- posicao livre 376
--@@ 377
SELECT 1 -- posicao livre 377
--@@ 378
SELECT 1 -- posicao livre 378
--@@ 379
SELECT 1 -- posicao livre 379
--@@ 380
SELECT 1 -- posicao livre 380
--@@ 381
SELECT 1 -- posicao livre 381
--@@ 382
SELECT 1 -- posicao livre 382
--@@ 383
SELECT 1 -- posicao livre 383
--@@ 384
SELECT 1 -- posicao livre 384
--@@ 385
SELECT 1 -- posicao livre 385
--@@ 386
SELECT 1 -- posicao livre 386
--@@ 387
SELECT 1 -- posicao livre 387
--@@ 388
SELECT 1 -- posicao livre 388
--@@ 389
SELECT 1 -- posicao livre 389
--@@ 390
SELECT 1 -- posicao livre 390
--@@ 391
SELECT 1 -- posicao livre 391
--@@ 392
SELECT 1 -- posicao livre 392
--@@ 393
SELECT 1 -- posicao livre 393
--@@ 394
SELECT 1 -- posicao livre 394
--@@ 395
SELECT 1 -- posicao livre 395
--@@ 396
SELECT 1 -- posicao livre 396
--@@ 397
SELECT 1 -- posicao livre 397
--@@ 398
SELECT 1 -- posicao livre 398
--@@ 399
SELECT 1 -- posicao livre 399
--@@ 400
SELECT 1 -- posicao livre 400
--@@ 401
SELECT 1 -- posicao livre 401
--@@ 402
SELECT 1 -- posicao livre 402
--@@ 403
SELECT 1 -- posicao livre 403
--@@ 404
SELECT 1 -- posicao livre 404
--@@ 405
SELECT 1 -- posicao livre 405
--@@ 406
SELECT 1 -- posicao livre 406
--@@ 407
SELECT 1 -- posicao livre 407
--@@ 408
SELECT 1 -- posicao livre 408
--@@ 409
SELECT 1 -- posicao livre 409
--@@ 410
SELECT 1 -- posicao livre 410
--@@ 411
SELECT 1 -- posicao livre 411
--@@ 412
SELECT 1 -- posicao livre 412
--@@ 413
SELECT 1 -- posicao livre 413
--@@ 414
SELECT 1 -- posicao livre 414
--@@ 415
SELECT 1 -- posicao livre 415
--@@ 416
SELECT 1 -- posicao livre 416
--@@ 417
SELECT 1 -- posicao livre 417
--@@ 418
SELECT 1 -- posicao livre 418
--@@ 419
SELECT 1 -- posicao livre 419
--@@ 420
SELECT 1 -- posicao livre 420
--@@ 421
SELECT 1 -- posicao livre 421
--@@ 422
SELECT 1 -- posicao livre 422
--@@ 423
SELECT 1 -- posicao livre 423
--@@ 424
SELECT 1 -- posicao livre 424
--@@ 425
SELECT 1 -- posicao livre 425
--@@ 426
SELECT 1 -- posicao livre 426
--@@ 427
SELECT 1 -- posicao livre 427
--@@ 428
SELECT 1 -- posicao livre 428
--@@ 429
SELECT 1 -- posicao livre 429
--@@ 430
SELECT 1 -- posicao livre 430
--@@ 431
SELECT 1 -- posicao livre 431
--@@ 432
SELECT 1 -- posicao livre 432
--@@ 433
SELECT 1 -- posicao livre 433
--@@ 434
SELECT 1 -- posicao livre 434
--@@ 435
SELECT 1 -- posicao livre 435
--@@ 436
SELECT 1 -- posicao livre 436
--@@ 437
SELECT 1 -- posicao livre 437
--@@ 438
SELECT 1 -- posicao livre 438
--@@ 439
SELECT 1 -- posicao livre 439
--@@ 440
SELECT 1 -- posicao livre 440
--@@ 441
SELECT 1 -- posicao livre 441
--@@ 442
SELECT 1 -- posicao livre 442
--@@ 443
SELECT 1 -- posicao livre 443
--@@ 444
SELECT 1 -- posicao livre 444
--@@ 445
SELECT 1 -- posicao livre 445
--@@ 446
SELECT 1 -- posicao livre 446
--@@ 447
SELECT 1 -- posicao livre 447
--@@ 448
SELECT 1 -- posicao livre 448
--@@ 449
SELECT 1 -- posicao livre 449
--@@ 450
SELECT 1 -- posicao livre 450
--@@ 451
SELECT 1 -- posicao livre 451
--@@ 452
SELECT 1 -- posicao livre 452
--@@ 453
SELECT 1 -- posicao livre 453
--@@ 454
SELECT 1 -- posicao livre 454
--@@ 455
SELECT 1 -- posicao livre 455
--@@ 456
SELECT 1 -- posicao livre 456
--@@ 457
SELECT 1 -- posicao livre 457
--@@ 458
SELECT 1 -- posicao livre 458
--@@ 459
SELECT 1 -- posicao livre 459
--@@ 460
SELECT 1 -- posicao livre 460
--@@ 461
SELECT 1 -- posicao livre 461
--@@ 462
SELECT 1 -- posicao livre 462
--@@ 463
SELECT 1 -- posicao livre 463
--@@ 464
SELECT 1 -- posicao livre 464
--@@ 465
SELECT 1 -- posicao livre 465
--@@ 466
SELECT 1 -- posicao livre 466
--@@ 467
SELECT 1 -- posicao livre 467
--@@ 468
SELECT 1 -- posicao livre 468
--@@ 469
SELECT 1 -- posicao livre 469
--@@ 470
SELECT 1 -- posicao livre 470
--@@ 471
SELECT 1 -- posicao livre 471
--@@ 472
SELECT 1 -- posicao livre 472
--@@ 473
SELECT 1 -- posicao livre 473
--@@ 474
SELECT 1 -- posicao livre 474
--@@ 475
SELECT 1 -- posicao livre 475
--@@ 476
SELECT 1 -- posicao livre 476
--@@ 477
SELECT 1 -- posicao livre 477
--@@ 478
SELECT 1 -- posicao livre 478
--@@ 479
SELECT 1 -- posicao livre 479
--@@ 480
SELECT 1 -- posicao livre 480
--@@ 481
SELECT 1 -- posicao livre 481
--@@ 482
SELECT 1 -- posicao livre 482
--@@ 483
SELECT 1 -- posicao livre 483
--@@ 484
SELECT 1 -- posicao livre 484
--@@ 485
SELECT 1 -- posicao livre 485
--@@ 486
SELECT 1 -- posicao livre 486
--@@ 487
SELECT 1 -- posicao livre 487
--@@ 488
SELECT 1 -- posicao livre 488
--@@ 489
SELECT 1 -- posicao livre 489
--@@ 490
SELECT 1 -- posicao livre 490
--@@ 491
SELECT 1 -- posicao livre 491
--@@ 492
CREATE SCHEMA movimento AUTHORIZATION postgres
--@@ 493
SELECT 1 -- posicao livre 493
--@@ 494
SELECT 1 -- posicao livre 494
--@@ 495
SELECT 1 -- posicao livre 495
--@@ 496
SELECT 1 -- posicao livre 496
--@@ 497
SELECT 1 -- posicao livre 497
--@@ 498
SELECT 1 -- posicao livre 498
--@@ 499
SELECT 1 -- posicao livre 499
--@@ 500
SELECT 1 -- posicao livre 500
--@@ 501
SELECT 1 -- posicao livre 501
--@@ 502
SELECT 1 -- posicao livre 502
--@@ 503
SELECT 1 -- posicao livre 503
--@@ 504
SELECT 1 -- posicao livre 504
--@@ 505
SELECT 1 -- posicao livre 505
--@@ 506
SELECT 1 -- posicao livre 506
--@@ 507
SELECT 1 -- posicao livre 507
--@@ 508
SELECT 1 -- posicao livre 508
--@@ 509
SELECT 1 -- posicao livre 509
--@@ 510
SELECT 1 -- posicao livre 510
--@@ 511
SELECT 1 -- posicao livre 511
--@@ 512
SELECT 1 -- posicao livre 512
--@@ 513
SELECT 1 -- posicao livre 513
--@@ 514
SELECT 1 -- posicao livre 514
--@@ 515
SELECT 1 -- posicao livre 515
--@@ 516
SELECT 1 -- posicao livre 516
--@@ 517
SELECT 1 -- posicao livre 517
--@@ 518
SELECT 1 -- posicao livre 518
--@@ 519
SELECT 1 -- posicao livre 519
--@@ 520
SELECT 1 -- posicao livre 520
--@@ 521
SELECT 1 -- posicao livre 521
--@@ 522
SELECT 1 -- posicao livre 522
--@@ 523
SELECT 1 -- posicao livre 523
--@@ 524
SELECT 1 -- posicao livre 524
--@@ 525
SELECT 1 -- posicao livre 525
--@@ 526
SELECT 1 -- posicao livre 526
--@@ 527
SELECT 1 -- posicao livre 527
--@@ 528
SELECT 1 -- posicao livre 528
--@@ 529
CREATE TABLE sistema_registro (sre_cd_registro INTEGER NOT NULL, sre_ts_servidor TIMESTAMP WITHOUT TIME ZONE default now(), sre_ts_inicio TIMESTAMP WITHOUT TIME ZONE default now(), sre_ts_fim TIMESTAMP WITHOUT TIME ZONE, sre_ds_ip VARCHAR(20), sre_ds_nomeip VARCHAR(50), sre_ds_app VARCHAR(50), sre_ds_versao VARCHAR(50), sre_ds_usuario VARCHAR(3), CONSTRAINT sistema_registro_pkey PRIMARY KEY (sre_cd_registro))
--@@ 530
CREATE TABLE sistema_exception (sie_cd_exception SERIAL NOT NULL, sie_cd_registro INTEGER NOT NULL, sie_ts_servidor TIMESTAMP WITHOUT TIME ZONE default now(), sie_ts_evento TIMESTAMP WITHOUT TIME ZONE default now(), sie_ds_tipo VARCHAR(20), sie_ds_classe VARCHAR(200), sie_ds_unit VARCHAR(200), sie_ds_formulario VARCHAR(200), sie_ds_componente VARCHAR(200), sie_ds_descricao TEXT, CONSTRAINT sistema_exception_pkey PRIMARY KEY (sie_cd_exception))
--@@ 531
SELECT 1 -- posicao livre 531
--@@ 532
SELECT 1 -- posicao livre 532
--@@ 533
SELECT 1 -- posicao livre 533
--@@ 534
SELECT 1 -- posicao livre 534
--@@ 535
SELECT 1 -- posicao livre 535
--@@ 536
SELECT 1 -- posicao livre 536
--@@ 537
SELECT 1 -- posicao livre 537
--@@ 538
SELECT 1 -- posicao livre 538
--@@ 539
SELECT 1 -- posicao livre 539
--@@ 540
SELECT 1 -- posicao livre 540
--@@ 541
SELECT 1 -- posicao livre 541
--@@ 542
SELECT 1 -- posicao livre 542
--@@ 543
SELECT 1 -- posicao livre 543
--@@ 544
SELECT 1 -- posicao livre 544
--@@ 545
SELECT 1 -- posicao livre 545
--@@ 546
SELECT 1 -- posicao livre 546
--@@ 547
SELECT 1 -- posicao livre 547
--@@ 548
ALTER TABLE sistema_registro ALTER COLUMN sre_ds_usuario TYPE VARCHAR(30)
--@@ 549
SELECT 1 -- posicao livre 549
--@@ 550
SELECT 1 -- posicao livre 550
--@@ 551
SELECT 1 -- posicao livre 551
--@@ 552
SELECT 1 -- posicao livre 552
--@@ 553
SELECT 1 -- posicao livre 553
--@@ 554
SELECT 1 -- posicao livre 554
--@@ 555
SELECT 1 -- posicao livre 555
--@@ 556
SELECT 1 -- posicao livre 556
--@@ 557
SELECT 1 -- posicao livre 557
--@@ 558
SELECT 1 -- posicao livre 558
--@@ 559
SELECT 1 -- posicao livre 559
--@@ 560
SELECT 1 -- posicao livre 560
--@@ 561
SELECT 1 -- posicao livre 561
--@@ 562
SELECT 1 -- posicao livre 562
--@@ 563
SELECT 1 -- posicao livre 563
--@@ 564
SELECT 1 -- posicao livre 564
--@@ 565
SELECT 1 -- posicao livre 565
--@@ 566
SELECT 1 -- posicao livre 566
--@@ 567
SELECT 1 -- posicao livre 567
--@@ 568
SELECT 1 -- posicao livre 568
--@@ 569
SELECT 1 -- posicao livre 569
--@@ 570
SELECT 1 -- posicao livre 570
--@@ 571
SELECT 1 -- posicao livre 571
--@@ 572
SELECT 1 -- posicao livre 572
--@@ 573
----
--@@ 574
--@@ 575
SELECT 1 -- posicao livre 575
--@@ 576
SELECT 1 -- posicao livre 576
--@@ 577
SELECT 1 -- posicao livre 577
--@@ 578
SELECT 1 -- posicao livre 578
--@@ 579
SELECT 1 -- posicao livre 579
--@@ 580
CREATE TABLE sistema_versao (siv_cd_sistema_versao SERIAL, siv_ds_referencia VARCHAR(100), siv_ds_versao VARCHAR(15), siv_ds_link VARCHAR(250), CONSTRAINT sistema_versao_pkey PRIMARY KEY (siv_cd_sistema_versao))
--@@ 581
ALTER TABLE sistema_versao ADD siv_bl_obrigatoria boolean default false
--@@ 582
SELECT 1 -- posicao livre 582
--@@ 583
SELECT 1 -- posicao livre 583
--@@ 584
SELECT 1 -- posicao livre 584
--@@ 585
SELECT 1 -- posicao livre 585
--@@ 586
SELECT 1 -- posicao livre 586
--@@ 587
SELECT 1 -- posicao livre 587
--@@ 588
SELECT 1 -- posicao livre 588
--@@ 589
SELECT 1 -- posicao livre 589
--@@ 590
SELECT 1 -- posicao livre 590
--@@ 591
SELECT 1 -- posicao livre 591
--@@ 592
SELECT 1 -- posicao livre 592
--@@ 593
SELECT 1 -- posicao livre 593
--@@ 594
SELECT 1 -- posicao livre 594
--@@ 595
SELECT 1 -- posicao livre 595
--@@ 596
SELECT 1 -- posicao livre 596
--@@ 597
SELECT 1 -- posicao livre 597
--@@ 598
SELECT 1 -- posicao livre 598
--@@ 599
SELECT 1 -- posicao livre 599
--@@ 600
SELECT 1 -- posicao livre 600
--@@ 601
SELECT 1 -- posicao livre 601
--@@ 602
SELECT 1 -- posicao livre 602
--@@ 603
SELECT 1 -- posicao livre 603
--@@ 604
SELECT 1 -- posicao livre 604
--@@ 605
SELECT 1 -- posicao livre 605
--@@ 606
SELECT 1 -- posicao livre 606
--@@ 607
SELECT 1 -- posicao livre 607
--@@ 608
SELECT 1 -- posicao livre 608
--@@ 609
SELECT 1 -- posicao livre 609
--@@ 610
SELECT 1 -- posicao livre 610
--@@ 611
SELECT 1 -- posicao livre 611
--@@ 612
SELECT 1 -- posicao livre 612
--@@ 613
SELECT 1 -- posicao livre 613
--@@ 614
SELECT 1 -- posicao livre 614
--@@ 615
SELECT 1 -- posicao livre 615
--@@ 616
SELECT 1 -- posicao livre 616
--@@ 617
SELECT 1 -- posicao livre 617
--@@ 618
SELECT 1 -- posicao livre 618
--@@ 619
SELECT 1 -- posicao livre 619
--@@ 620
SELECT 1 -- posicao livre 620
--@@ 621
SELECT 1 -- posicao livre 621
--@@ 622
SELECT 1 -- posicao livre 622
--@@ 623
SELECT 1 -- posicao livre 623
--@@ 624
SELECT 1 -- posicao livre 624
--@@ 625
SELECT 1 -- posicao livre 625
--@@ 626
SELECT 1 -- posicao livre 626
--@@ 627
SELECT 1 -- posicao livre 627
--@@ 628
SELECT 1 -- posicao livre 628
--@@ 629
SELECT 1 -- posicao livre 629
--@@ 630
SELECT 1 -- posicao livre 630
--@@ 631
SELECT 1 -- posicao livre 631
--@@ 632
SELECT 1 -- posicao livre 632
--@@ 633
SELECT 1 -- posicao livre 633
--@@ 634
SELECT 1 -- posicao livre 634
--@@ 635
SELECT 1 -- posicao livre 635
--@@ 636
SELECT 1 -- posicao livre 636
--@@ 637
SELECT 1 -- posicao livre 637
--@@ 638
SELECT 1 -- posicao livre 638
--@@ 639
SELECT 1 -- posicao livre 639
--@@ 640
SELECT 1 -- posicao livre 640
--@@ 641
SELECT 1 -- posicao livre 641
--@@ 642
SELECT 1 -- posicao livre 642
--@@ 643
SELECT 1 -- posicao livre 643
--@@ 644
SELECT 1 -- posicao livre 644
--@@ 645
SELECT 1 -- posicao livre 645
--@@ 646
SELECT 1 -- posicao livre 646
--@@ 647
SELECT 1 -- posicao livre 647
--@@ 648
SELECT 1 -- posicao livre 648
--@@ 649
SELECT 1 -- posicao livre 649
--@@ 650
SELECT 1 -- posicao livre 650
--@@ 651
SELECT 1 -- posicao livre 651
--@@ 652
SELECT 1 -- posicao livre 652
--@@ 653
SELECT 1 -- posicao livre 653
--@@ 654
SELECT 1 -- posicao livre 654
--@@ 655
SELECT 1 -- posicao livre 655
--@@ 656
SELECT 1 -- posicao livre 656
--@@ 657
SELECT 1 -- posicao livre 657
--@@ 658
SELECT 1 -- posicao livre 658
--@@ 659
SELECT 1 -- posicao livre 659
--@@ 660
SELECT 1 -- posicao livre 660
--@@ 661
SELECT 1 -- posicao livre 661
--@@ 662
SELECT 1 -- posicao livre 662
--@@ 663
SELECT 1 -- posicao livre 663
--@@ 664
SELECT 1 -- posicao livre 664
--@@ 665
SELECT 1 -- posicao livre 665
--@@ 666
SELECT 1 -- posicao livre 666
--@@ 667
SELECT 1 -- posicao livre 667
--@@ 668
SELECT 1 -- posicao livre 668
--@@ 669
SELECT 1 -- posicao livre 669
--@@ 670
SELECT 1 -- posicao livre 670
--@@ 671
SELECT 1 -- posicao livre 671
--@@ 672
SELECT 1 -- posicao livre 672
--@@ 673
SELECT 1 -- posicao livre 673
--@@ 674
SELECT 1 -- posicao livre 674
--@@ 675
SELECT 1 -- posicao livre 675
--@@ 676
SELECT 1 -- posicao livre 676
--@@ 677
SELECT 1 -- posicao livre 677
--@@ 678
SELECT 1 -- posicao livre 678
--@@ 679
SELECT 1 -- posicao livre 679
--@@ 680
SELECT 1 -- posicao livre 680
--@@ 681
SELECT 1 -- posicao livre 681
--@@ 682
SELECT 1 -- posicao livre 682
--@@ 683
SELECT 1 -- posicao livre 683
--@@ 684
ALTER TABLE concentrador ADD con_bl_leitura_abast_bloq BOOLEAN DEFAULT false NOT NULL
--@@ 685
SELECT 1 -- posicao livre 685
--@@ 686
SELECT 1 -- posicao livre 686
--@@ 687
SELECT 1 -- posicao livre 687
--@@ 688
SELECT 1 -- posicao livre 688
--@@ 689
SELECT 1 -- posicao livre 689
--@@ 690
SELECT 1 -- posicao livre 690
--@@ 691
SELECT 1 -- posicao livre 691
--@@ 692
SELECT 1 -- posicao livre 692
--@@ 693
SELECT 1 -- posicao livre 693
--@@ 694
SELECT 1 -- posicao livre 694
--@@ 695
SELECT 1 -- posicao livre 695
--@@ 696
SELECT 1 -- posicao livre 696
--@@ 697
SELECT 1 -- posicao livre 697
--@@ 698
SELECT 1 -- posicao livre 698
--@@ 699
SELECT 1 -- posicao livre 699
--@@ 700
SELECT 1 -- posicao livre 700
--@@ 701
SELECT 1 -- posicao livre 701
--@@ 702
SELECT 1 -- posicao livre 702
--@@ 703
SELECT 1 -- posicao livre 703
--@@ 704
SELECT 1 -- posicao livre 704
--@@ 705
SELECT 1 -- posicao livre 705
--@@ 706
SELECT 1 -- posicao livre 706
--@@ 707
SELECT 1 -- posicao livre 707
--@@ 708
SELECT 1 -- posicao livre 708
--@@ 709
SELECT 1 -- posicao livre 709
--@@ 710
SELECT 1 -- posicao livre 710
--@@ 711
SELECT 1 -- posicao livre 711
--@@ 712
SELECT 1 -- posicao livre 712
--@@ 713
SELECT 1 -- posicao livre 713
--@@ 714
SELECT 1 -- posicao livre 714
--@@ 715
SELECT 1 -- posicao livre 715
--@@ 716
SELECT 1 -- posicao livre 716
--@@ 717
SELECT 1 -- posicao livre 717
--@@ 718
SELECT 1 -- posicao livre 718
--@@ 719
SELECT 1 -- posicao livre 719
--@@ 720
SELECT 1 -- posicao livre 720
--@@ 721
SELECT 1 -- posicao livre 721
--@@ 722
SELECT 1 -- posicao livre 722
--@@ 723
SELECT 1 -- posicao livre 723
--@@ 724
SELECT 1 -- posicao livre 724
--@@ 725
SELECT 1 -- posicao livre 725
--@@ 726
SELECT 1 -- posicao livre 726
--@@ 727
SELECT 1 -- posicao livre 727
--@@ 728
SELECT 1 -- posicao livre 728
--@@ 729
SELECT 1 -- posicao livre 729
--@@ 730
SELECT 1 -- posicao livre 730
--@@ 731
SELECT 1 -- posicao livre 731
--@@ 732
SELECT 1 -- posicao livre 732
--@@ 733
SELECT 1 -- posicao livre 733
--@@ 734
SELECT 1 -- posicao livre 734
--@@ 735
SELECT 1 -- posicao livre 735
--@@ 736
SELECT 1 -- posicao livre 736
--@@ 737
SELECT 1 -- posicao livre 737
--@@ 738
SELECT 1 -- posicao livre 738
--@@ 739
SELECT 1 -- posicao livre 739
--@@ 740
SELECT 1 -- posicao livre 740
--@@ 741
SELECT 1 -- posicao livre 741
--@@ 742
SELECT 1 -- posicao livre 742
--@@ 743
SELECT 1 -- posicao livre 743
--@@ 744
SELECT 1 -- posicao livre 744
--@@ 745
SELECT 1 -- posicao livre 745
--@@ 746
SELECT 1 -- posicao livre 746
--@@ 747
SELECT 1 -- posicao livre 747
--@@ 748
SELECT 1 -- posicao livre 748
--@@ 749
SELECT 1 -- posicao livre 749
--@@ 750
SELECT 1 -- posicao livre 750
--@@ 751
SELECT 1 -- posicao livre 751
--@@ 752
SELECT 1 -- posicao livre 752
--@@ 753
SELECT 1 -- posicao livre 753
--@@ 754
SELECT 1 -- posicao livre 754
--@@ 755
SELECT 1 -- posicao livre 755
--@@ 756
SELECT 1 -- posicao livre 756
--@@ 757
SELECT 1 -- posicao livre 757
--@@ 758
SELECT 1 -- posicao livre 758
--@@ 759
SELECT 1 -- posicao livre 759
--@@ 760
SELECT 1 -- posicao livre 760
--@@ 761
SELECT 1 -- posicao livre 761
--@@ 762
SELECT 1 -- posicao livre 762
--@@ 763
SELECT 1 -- posicao livre 763
--@@ 764
SELECT 1 -- posicao livre 764
--@@ 765
SELECT 1 -- posicao livre 765
--@@ 766
SELECT 1 -- posicao livre 766
--@@ 767
SELECT 1 -- posicao livre 767
--@@ 768
SELECT 1 -- posicao livre 768
--@@ 769
SELECT 1 -- posicao livre 769
--@@ 770
SELECT 1 -- posicao livre 770
--@@ 771
SELECT 1 -- posicao livre 771
--@@ 772
SELECT 1 -- posicao livre 772
--@@ 773
SELECT 1 -- posicao livre 773
--@@ 774
SELECT 1 -- posicao livre 774
--@@ 775
SELECT 1 -- posicao livre 775
--@@ 776
SELECT 1 -- posicao livre 776
--@@ 777
SELECT 1 -- posicao livre 777
--@@ 778
ALTER TABLE concentrador ADD con_bl_leitura_abast_bloq BOOLEAN DEFAULT false NOT NULL
--@@ 779
SELECT 1 -- posicao livre 779
--@@ 780
SELECT 1 -- posicao livre 780
--@@ 781
SELECT 1 -- posicao livre 781
--@@ 782
SELECT 1 -- posicao livre 782
--@@ 783
SELECT 1 -- posicao livre 783
--@@ 784
SELECT 1 -- posicao livre 784
--@@ 785
SELECT 1 -- posicao livre 785
--@@ 786
SELECT 1 -- posicao livre 786
--@@ 787
SELECT 1 -- posicao livre 787
--@@ 788
SELECT 1 -- posicao livre 788
--@@ 789
SELECT 1 -- posicao livre 789
--@@ 790
SELECT 1 -- posicao livre 790
--@@ 791
SELECT 1 -- posicao livre 791
--@@ 792
SELECT 1 -- posicao livre 792
--@@ 793
SELECT 1 -- posicao livre 793
--@@ 794
SELECT 1 -- posicao livre 794
--@@ 795
SELECT 1 -- posicao livre 795
--@@ 796
SELECT 1 -- posicao livre 796
--@@ 797
SELECT 1 -- posicao livre 797
--@@ 798
SELECT 1 -- posicao livre 798
--@@ 799
SELECT 1 -- posicao livre 799
--@@ 800
SELECT 1 -- posicao livre 800
--@@ 801
SELECT 1 -- posicao livre 801
--@@ 802
SELECT 1 -- posicao livre 802
--@@ 803
SELECT 1 -- posicao livre 803
--@@ 804
SELECT 1 -- posicao livre 804
--@@ 805
SELECT 1 -- posicao livre 805
--@@ 806
SELECT 1 -- posicao livre 806
--@@ 807
SELECT 1 -- posicao livre 807
--@@ 808
SELECT 1 -- posicao livre 808
--@@ 809
SELECT 1 -- posicao livre 809
--@@ 810
SELECT 1 -- posicao livre 810
--@@ 811
SELECT 1 -- posicao livre 811
--@@ 812
SELECT 1 -- posicao livre 812
--@@ 813
SELECT 1 -- posicao livre 813
--@@ 814
SELECT 1 -- posicao livre 814
--@@ 815
SELECT 1 -- posicao livre 815
--@@ 816
SELECT 1 -- posicao livre 816
--@@ 817
SELECT 1 -- posicao livre 817
--@@ 818
SELECT 1 -- posicao livre 818
--@@ 819
SELECT 1 -- posicao livre 819
--@@ 820
SELECT 1 -- posicao livre 820
--@@ 821
SELECT 1 -- posicao livre 821
--@@ 822
SELECT 1 -- posicao livre 822
--@@ 823
SELECT 1 -- posicao livre 823
--@@ 824
SELECT 1 -- posicao livre 824
--@@ 825
SELECT 1 -- posicao livre 825
--@@ 826
SELECT 1 -- posicao livre 826
--@@ 827
SELECT 1 -- posicao livre 827
--@@ 828
SELECT 1 -- posicao livre 828
--@@ 829
SELECT 1 -- posicao livre 829
--@@ 830
SELECT 1 -- posicao livre 830
--@@ 831
SELECT 1 -- posicao livre 831
--@@ 832
SELECT 1 -- posicao livre 832
--@@ 833
SELECT 1 -- posicao livre 833
--@@ 834
SELECT 1 -- posicao livre 834
--@@ 835
SELECT 1 -- posicao livre 835
--@@ 836
SELECT 1 -- posicao livre 836
--@@ 837
SELECT 1 -- posicao livre 837
--@@ 838
SELECT 1 -- posicao livre 838
--@@ 839
SELECT 1 -- posicao livre 839
--@@ 840
SELECT 1 -- posicao livre 840
--@@ 841
SELECT 1 -- posicao livre 841
--@@ 842
SELECT 1 -- posicao livre 842
--@@ 843
SELECT 1 -- posicao livre 843
--@@ 844
SELECT 1 -- posicao livre 844
--@@ 845
SELECT 1 -- posicao livre 845
--@@ 846
SELECT 1 -- posicao livre 846
--@@ 847
SELECT 1 -- posicao livre 847
--@@ 848
SELECT 1 -- posicao livre 848
--@@ 849
SELECT 1 -- posicao livre 849
--@@ 850
SELECT 1 -- posicao livre 850
--@@ 851
SELECT 1 -- posicao livre 851
--@@ 852
SELECT 1 -- posicao livre 852
--@@ 853
SELECT 1 -- posicao livre 853
--@@ 854
SELECT 1 -- posicao livre 854
--@@ 855
SELECT 1 -- posicao livre 855
--@@ 856
SELECT 1 -- posicao livre 856
--@@ 857
SELECT 1 -- posicao livre 857
--@@ 858
SELECT 1 -- posicao livre 858
--@@ 859
SELECT 1 -- posicao livre 859
--@@ 860
SELECT 1 -- posicao livre 860
--@@ 861
SELECT 1 -- posicao livre 861
--@@ 862
--texto:"removeprecoespecial "
--@@ 863
--texto:"removeprecoespecial2 "
--@@ 864
SELECT 1 -- posicao livre 864
--@@ 865
SELECT 1 -- posicao livre 865
--@@ 866
SELECT 1 -- posicao livre 866
--@@ 867
SELECT 1 -- posicao livre 867
--@@ 868
asdfzxcv
--@@ 869
SELECT 1 -- posicao livre 869
--@@ 870
SELECT 1 -- posicao livre 870
--@@ 871
SELECT 1 -- posicao livre 871
--@@ 872
SELECT 1 -- posicao livre 872
--@@ 873
SELECT 1 -- posicao livre 873
--@@ 874
SELECT 1 -- posicao livre 874
--@@ 875
SELECT 1 -- posicao livre 875
--@@ 876
SELECT 1 -- posicao livre 876
--@@ 877
SELECT 1 -- posicao livre 877
--@@ 878
SELECT 1 -- posicao livre 878
--@@ 879
SELECT 1 -- posicao livre 879
--@@ 880
SELECT 1 -- posicao livre 880
--@@ 881
SELECT 1 -- posicao livre 881
--@@ 882
SELECT 1 -- posicao livre 882
--@@ 883
SELECT 1 -- posicao livre 883
--@@ 884
SELECT 1 -- posicao livre 884
--@@ 885
SELECT 1 -- posicao livre 885
--@@ 886
SELECT 1 -- posicao livre 886
--@@ 887
SELECT 1 -- posicao livre 887
--@@ 888
SELECT 1 -- posicao livre 888
--@@ 889
SELECT 1 -- posicao livre 889
--@@ 890
SELECT 1 -- posicao livre 890
--@@ 891
SELECT 1 -- posicao livre 891
--@@ 892
SELECT 1 -- posicao livre 892
--@@ 893
SELECT 1 -- posicao livre 893
--@@ 894
SELECT 1 -- posicao livre 894
--@@ 895
SELECT 1 -- posicao livre 895
--@@ 896
SELECT 1 -- posicao livre 896
--@@ 897
SELECT 1 -- posicao livre 897
--@@ 898
SELECT 1 -- posicao livre 898
--@@ 899
SELECT 1 -- posicao livre 899
--@@ 900
SELECT 1 -- posicao livre 900
--@@ 901
SELECT 1 -- posicao livre 901
--@@ 902
SELECT 1 -- posicao livre 902
--@@ 903
SELECT 1 -- posicao livre 903
--@@ 904
SELECT 1 -- posicao livre 904
--@@ 905
SELECT 1 -- posicao livre 905
--@@ 906
SELECT 1 -- posicao livre 906
--@@ 907
SELECT 1 -- posicao livre 907
--@@ 908
SELECT 1 -- posicao livre 908
--@@ 909
SELECT 1 -- posicao livre 909
--@@ 910
SELECT 1 -- posicao livre 910
--@@ 911
SELECT 1 -- posicao livre 911
--@@ 912
--texto:" "
--@@ 913
SELECT 1 -- posicao livre 913
--@@ 914
SELECT 1 -- posicao livre 914
--@@ 915
SELECT 1 -- posicao livre 915
--@@ 916
SELECT 1 -- posicao livre 916
--@@ 917
SELECT 1 -- posicao livre 917
--@@ 918
SELECT 1 -- posicao livre 918
--@@ 919
SELECT 1 -- posicao livre 919
--@@ 920
SELECT 1 -- posicao livre 920
--@@ 921
SELECT 1 -- posicao livre 921
--@@ 922
SELECT 1 -- posicao livre 922
--@@ 923
SELECT 1 -- posicao livre 923
--@@ 924
SELECT 1 -- posicao livre 924
--@@ 925
SELECT 1 -- posicao livre 925
--@@ 926
SELECT 1 -- posicao livre 926
--@@ 927
SELECT 1 -- posicao livre 927
--@@ 928
SELECT 1 -- posicao livre 928
--@@ 929
SELECT 1 -- posicao livre 929
--@@ 930
SELECT 1 -- posicao livre 930
--@@ 931
SELECT 1 -- posicao livre 931
--@@ 932
SELECT 1 -- posicao livre 932
--@@ 933
SELECT 1 -- posicao livre 933
--@@ 934
SELECT 1 -- posicao livre 934
--@@ 935
SELECT 1 -- posicao livre 935
--@@ 936
SELECT 1 -- posicao livre 936
--@@ 937
SELECT 1 -- posicao livre 937
--@@ 938
SELECT 1 -- posicao livre 938
--@@ 939
SELECT 1 -- posicao livre 939
--@@ 940
SELECT 1 -- posicao livre 940
--@@ 941
SELECT 1 -- posicao livre 941
--@@ 942
SELECT 1 -- posicao livre 942
--@@ 943
SELECT 1 -- posicao livre 943
--@@ 944
SELECT 1 -- posicao livre 944
--@@ 945
SELECT 1 -- posicao livre 945
--@@ 946
SELECT 1 -- posicao livre 946
--@@ 947
SELECT 1 -- posicao livre 947
--@@ 948
SELECT 1 -- posicao livre 948
--@@ 949
SELECT 1 -- posicao livre 949
--@@ 950
SELECT 1 -- posicao livre 950
--@@ 951
SELECT 1 -- posicao livre 951
--@@ 952
SELECT 1 -- posicao livre 952
--@@ 953
SELECT 1 -- posicao livre 953
--@@ 954
SELECT 1 -- posicao livre 954
--@@ 955
SELECT 1 -- posicao livre 955
--@@ 956
SELECT 1 -- posicao livre 956
--@@ 957
SELECT 1 -- posicao livre 957
--@@ 958
SELECT 1 -- posicao livre 958
--@@ 959
SELECT 1 -- posicao livre 959
--@@ 960
SELECT 1 -- posicao livre 960
--@@ 961
SELECT 1 -- posicao livre 961
--@@ 962
SELECT 1 -- posicao livre 962
--@@ 963
SELECT 1 -- posicao livre 963
--@@ 964
SELECT 1 -- posicao livre 964
--@@ 965
SELECT 1 -- posicao livre 965
--@@ 966
SELECT 1 -- posicao livre 966
--@@ 967
SELECT 1 -- posicao livre 967
--@@ 968
SELECT 1 -- posicao livre 968
--@@ 969
SELECT 1 -- posicao livre 969
--@@ 970
SELECT 1 -- posicao livre 970
--@@ 971
SELECT 1 -- posicao livre 971
--@@ 972
SELECT 1 -- posicao livre 972
--@@ 973
SELECT 1 -- posicao livre 973
--@@ 974
SELECT 1 -- posicao livre 974
--@@ 975
SELECT 1 -- posicao livre 975
--@@ 976
SELECT 1 -- posicao livre 976
--@@ 977
SELECT 1 -- posicao livre 977
--@@ 978
SELECT 1 -- posicao livre 978
--@@ 979
SELECT 1 -- posicao livre 979
--@@ 980
SELECT 1 -- posicao livre 980
--@@ 981
SELECT 1 -- posicao livre 981
--@@ 982
SELECT 1 -- posicao livre 982
--@@ 983
SELECT 1 -- posicao livre 983
--@@ 984
SELECT 1 -- posicao livre 984
--@@ 985
SELECT 1 -- posicao livre 985
--@@ 986
SELECT 1 -- posicao livre 986
--@@ 987
SELECT 1 -- posicao livre 987
--@@ 988
SELECT 1 -- posicao livre 988
--@@ 989
SELECT 1 -- posicao livre 989
--@@ 990
SELECT 1 -- posicao livre 990
--@@ 991
SELECT 1 -- posicao livre 991
--@@ 992
SELECT 1 -- posicao livre 992
--@@ 993
SELECT 1 -- posicao livre 993
--@@ 994
SELECT 1 -- posicao livre 994
--@@ 995
SELECT 1 -- posicao livre 995
--@@ 996
SELECT 1 -- posicao livre 996
--@@ 997
SELECT 1 -- posicao livre 997
--@@ 998
SELECT 1 -- posicao livre 998
--@@ 999
SELECT 1 -- posicao livre 999
--@@ 1000
SELECT 1 -- posicao livre 1000
--@@ 1001
SELECT 1 -- posicao livre 1001
--@@ 1002
SELECT 1 -- posicao livre 1002
--@@ 1003
SELECT 1 -- posicao livre 1003
--@@ 1004
SELECT 1 -- posicao livre 1004
--@@ 1005
SELECT 1 -- posicao livre 1005
--@@ 1006
SELECT 1 -- posicao livre 1006
--@@ 1007
SELECT 1 -- posicao livre 1007
--@@ 1008
SELECT 1 -- posicao livre 1008
--@@ 1009
SELECT 1 -- posicao livre 1009
--@@ 1010
SELECT 1 -- posicao livre 1010
--@@ 1011
SELECT 1 -- posicao livre 1011
--@@ 1012
SELECT 1 -- posicao livre 1012
--@@ 1013
SELECT 1 -- posicao livre 1013
--@@ 1014
SELECT 1 -- posicao livre 1014
--@@ 1015
SELECT 1 -- posicao livre 1015
--@@ 1016
SELECT 1 -- posicao livre 1016
--@@ 1017
SELECT 1 -- posicao livre 1017
--@@ 1018
SELECT 1 -- posicao livre 1018
--@@ 1019
SELECT 1 -- posicao livre 1019
--@@ 1020
SELECT 1 -- posicao livre 1020
--@@ 1021
SELECT 1 -- posicao livre 1021
--@@ 1022
SELECT 1 -- posicao livre 1022
--@@ 1023
SELECT 1 -- posicao livre 1023
--@@ 1024
SELECT 1 -- posicao livre 1024
--@@ 1025
SELECT 1 -- posicao livre 1025
--@@ 1026
SELECT 1 -- posicao livre 1026
--@@ 1027
SELECT 1 -- posicao livre 1027
--@@ 1028
SELECT 1 -- posicao livre 1028
--@@ 1029
SELECT 1 -- posicao livre 1029
--@@ 1030
SELECT 1 -- posicao livre 1030
--@@ 1031
SELECT 1 -- posicao livre 1031
--@@ 1032
SELECT 1 -- posicao livre 1032
--@@ 1033
SELECT 1 -- posicao livre 1033
--@@ 1034
SELECT 1 -- posicao livre 1034
--@@ 1035
SELECT 1 -- posicao livre 1035
--@@ 1036
SELECT 1 -- posicao livre 1036
--@@ 1037
SELECT 1 -- posicao livre 1037
--@@ 1038
SELECT 1 -- posicao livre 1038
--@@ 1039
SELECT 1 -- posicao livre 1039
--@@ 1040
SELECT 1 -- posicao livre 1040
--@@ 1041
SELECT 1 -- posicao livre 1041
--@@ 1042
SELECT 1 -- posicao livre 1042
--@@ 1043
SELECT 1 -- posicao livre 1043
--@@ 1044
SELECT 1 -- posicao livre 1044
--@@ 1045
SELECT 1 -- posicao livre 1045
--@@ 1046
SELECT 1 -- posicao livre 1046
--@@ 1047
SELECT 1 -- posicao livre 1047
--@@ 1048
SELECT 1 -- posicao livre 1048
--@@ 1049
SELECT 1 -- posicao livre 1049
--@@ 1050
1
--@@ 1051
2
--@@ 1052
3
--@@ 1053
4
--@@ 1054
5
--@@ 1055
6
--@@ 1056
7
--@@ 1057
8
--@@ 1058
9
--@@ 1059
10
--@@ 1060
11
--@@ 1061
12
--@@ 1062
13
--@@ 1063
14
--@@ 1064
15
--@@ 1065
16
--@@ 1066
17
--@@ 1067
18
--@@ 1068
19
--@@ 1069
SELECT 1 -- posicao livre 1069
--@@ 1070
SELECT 1 -- posicao livre 1070
--@@ 1071
SELECT 1 -- posicao livre 1071
--@@ 1072
SELECT 1 -- posicao livre 1072
--@@ 1073
SELECT 1 -- posicao livre 1073
--@@ 1074
SELECT 1 -- posicao livre 1074
--@@ 1075
SELECT 1 -- posicao livre 1075
--@@ 1076
SELECT 1 -- posicao livre 1076
--@@ 1077
SELECT 1 -- posicao livre 1077
--@@ 1078
SELECT 1 -- posicao livre 1078
--@@ 1079
SELECT 1 -- posicao livre 1079
--@@ 1080
SELECT 1 -- posicao livre 1080
--@@ 1081
SELECT 1 -- posicao livre 1081
--@@ 1082
SELECT 1 -- posicao livre 1082
--@@ 1083
SELECT 1 -- posicao livre 1083
--@@ 1084
SELECT 1 -- posicao livre 1084
--@@ 1085
SELECT 1 -- posicao livre 1085
--@@ 1086
SELECT 1 -- posicao livre 1086
--@@ 1087
SELECT 1 -- posicao livre 1087
--@@ 1088
SELECT 1 -- posicao livre 1088
--@@ 1089
SELECT 1 -- posicao livre 1089
--@@ 1090
SELECT 1 -- posicao livre 1090
--@@ 1091
SELECT 1 -- posicao livre 1091
--@@ 1092
SELECT 1 -- posicao livre 1092
--@@ 1093
SELECT 1 -- posicao livre 1093
--@@ 1094
SELECT 1 -- posicao livre 1094
--@@ 1095
SELECT 1 -- posicao livre 1095
--@@ 1096
SELECT 1 -- posicao livre 1096
--@@ 1097
SELECT 1 -- posicao livre 1097
--@@ 1098
SELECT 1 -- posicao livre 1098
--@@ 1099
SELECT 1 -- posicao livre 1099
--@@ 1100
SELECT 1 -- posicao livre 1100
--@@ 1101
SELECT 1 -- posicao livre 1101
--@@ 1102
SELECT 1 -- posicao livre 1102
--@@ 1103
SELECT 1 -- posicao livre 1103
--@@ 1104
SELECT 1 -- posicao livre 1104
--@@ 1105
SELECT 1 -- posicao livre 1105
--@@ 1106
SELECT 1 -- posicao livre 1106
--@@ 1107
SELECT 1 -- posicao livre 1107
--@@ 1108
SELECT 1 -- posicao livre 1108
--@@ 1109
SELECT 1 -- posicao livre 1109
--@@ 1110
SELECT 1 -- posicao livre 1110
--@@ 1111
SELECT 1 -- posicao livre 1111
--@@ 1112
SELECT 1 -- posicao livre 1112
--@@ 1113
SELECT 1 -- posicao livre 1113
--@@ 1114
SELECT 1 -- posicao livre 1114
--@@ 1115
SELECT 1 -- posicao livre 1115
--@@ 1116
SELECT 1 -- posicao livre 1116
--@@ 1117
SELECT 1 -- posicao livre 1117
--@@ 1118
SELECT 1 -- posicao livre 1118
--@@ 1119
SELECT 1 -- posicao livre 1119
--@@ 1120
SELECT 1 -- posicao livre 1120
--@@ 1121
SELECT 1 -- posicao livre 1121
--@@ 1122
SELECT 1 -- posicao livre 1122
--@@ 1123
SELECT 1 -- posicao livre 1123
--@@ 1124
SELECT 1 -- posicao livre 1124
--@@ 1125
SELECT 1 -- posicao livre 1125
--@@ 1126
SELECT 1 -- posicao livre 1126
--@@ 1127
SELECT 1 -- posicao livre 1127
--@@ 1128
SELECT 1 -- posicao livre 1128
--@@ 1129
SELECT 1 -- posicao livre 1129
--@@ 1130
SELECT 1 -- posicao livre 1130
--@@ 1131
SELECT 1 -- posicao livre 1131
--@@ 1132
SELECT 1 -- posicao livre 1132
--@@ 1133
SELECT 1 -- posicao livre 1133
--@@ 1134
SELECT 1 -- posicao livre 1134
--@@ 1135
SELECT 1 -- posicao livre 1135
--@@ 1136
SELECT 1 -- posicao livre 1136
--@@ 1137
SELECT 1 -- posicao livre 1137
--@@ 1138
SELECT 1 -- posicao livre 1138
--@@ 1139
SELECT 1 -- posicao livre 1139
--@@ 1140
SELECT 1 -- posicao livre 1140
--@@ 1141
SELECT 1 -- posicao livre 1141
--@@ 1142
SELECT 1 -- posicao livre 1142
--@@ 1143
SELECT 1 -- posicao livre 1143
--@@ 1144
SELECT 1 -- posicao livre 1144
--@@ 1145
SELECT 1 -- posicao livre 1145
--@@ 1146
SELECT 1 -- posicao livre 1146
--@@ 1147
SELECT 1 -- posicao livre 1147
--@@ 1148
SELECT 1 -- posicao livre 1148
--@@ 1149
SELECT 1 -- posicao livre 1149
--@@ 1150
SELECT 1 -- posicao livre 1150
--@@ 1151
SELECT 1 -- posicao livre 1151
--@@ 1152
SELECT 1 -- posicao livre 1152
--@@ 1153
SELECT 1 -- posicao livre 1153
--@@ 1154
SELECT 1 -- posicao livre 1154
--@@ 1155
SELECT 1 -- posicao livre 1155
--@@ 1156
SELECT 1 -- posicao livre 1156
--@@ 1157
SELECT 1 -- posicao livre 1157
--@@ 1158
SELECT 1 -- posicao livre 1158
--@@ 1159
SELECT 1 -- posicao livre 1159
--@@ 1160
SELECT 1 -- posicao livre 1160
--@@ 1161
SELECT 1 -- posicao livre 1161
--@@ 1162
SELECT 1 -- posicao livre 1162
--@@ 1163
SELECT 1 -- posicao livre 1163
--@@ 1164
SELECT 1 -- posicao livre 1164
--@@ 1165
SELECT 1 -- posicao livre 1165
--@@ 1166
SELECT 1 -- posicao livre 1166
--@@ 1167
SELECT 1 -- posicao livre 1167
--@@ 1168
SELECT 1 -- posicao livre 1168
--@@ 1169
SELECT 1 -- posicao livre 1169
--@@ 1170
SELECT 1 -- posicao livre 1170
--@@ 1171
SELECT 1 -- posicao livre 1171
--@@ 1172
SELECT 1 -- posicao livre 1172
--@@ 1173
SELECT 1 -- posicao livre 1173
--@@ 1174
SELECT 1 -- posicao livre 1174
--@@ 1175
SELECT 1 -- posicao livre 1175
--@@ 1176
SELECT 1 -- posicao livre 1176
--@@ 1177
SELECT 1 -- posicao livre 1177
--@@ 1178
SELECT 1 -- posicao livre 1178
--@@ 1179
SELECT 1 -- posicao livre 1179
--@@ 1180
SELECT 1 -- posicao livre 1180
--@@ 1181
SELECT 1 -- posicao livre 1181
--@@ 1182
SELECT 1 -- posicao livre 1182
--@@ 1183
SELECT 1 -- posicao livre 1183
--@@ 1184
SELECT 1 -- posicao livre 1184
--@@ 1185
SELECT 1 -- posicao livre 1185
--@@ 1186
SELECT 1 -- posicao livre 1186
--@@ 1187
SELECT 1 -- posicao livre 1187
--@@ 1188
SELECT 1 -- posicao livre 1188
--@@ 1189
SELECT 1 -- posicao livre 1189
--@@ 1190
SELECT 1 -- posicao livre 1190
--@@ 1191
SELECT 1 -- posicao livre 1191
--@@ 1192
SELECT 1 -- posicao livre 1192
--@@ 1193
SELECT 1 -- posicao livre 1193
--@@ 1194
SELECT 1 -- posicao livre 1194
--@@ 1195
SELECT 1 -- posicao livre 1195
--@@ 1196
SELECT 1 -- posicao livre 1196
--@@ 1197
SELECT 1 -- posicao livre 1197
--@@ 1198
SELECT 1 -- posicao livre 1198
--@@ 1199
SELECT 1 -- posicao livre 1199
--@@ 1200
SELECT 1 -- posicao livre 1200
--@@ 1201
SELECT 1 -- posicao livre 1201
--@@ 1202
SELECT 1 -- posicao livre 1202
--@@ 1203
SELECT 1 -- posicao livre 1203
--@@ 1204
SELECT 1 -- posicao livre 1204
--@@ 1205
SELECT 1 -- posicao livre 1205
--@@ 1206
SELECT 1 -- posicao livre 1206
--@@ 1207
SELECT 1 -- posicao livre 1207
--@@ 1208
SELECT 1 -- posicao livre 1208
--@@ 1209
SELECT 1 -- posicao livre 1209
--@@ 1210
SELECT 1 -- posicao livre 1210
--@@ 1211
SELECT 1 -- posicao livre 1211
--@@ 1212
SELECT 1 -- posicao livre 1212
--@@ 1213
SELECT 1 -- posicao livre 1213
--@@ 1214
SELECT 1 -- posicao livre 1214
--@@ 1215
SELECT 1 -- posicao livre 1215
--@@ 1216
SELECT 1 -- posicao livre 1216
--@@ 1217
SELECT 1 -- posicao livre 1217
--@@ 1218
SELECT 1 -- posicao livre 1218
--@@ 1219
SELECT 1 -- posicao livre 1219
--@@ 1220
SELECT 1 -- posicao livre 1220
--@@ 1221
SELECT 1 -- posicao livre 1221
--@@ 1222
SELECT 1 -- posicao livre 1222
--@@ 1223
SELECT 1 -- posicao livre 1223
--@@ 1224
SELECT 1 -- posicao livre 1224
--@@ 1225
SELECT 1 -- posicao livre 1225
--@@ 1226
SELECT 1 -- posicao livre 1226
--@@ 1227
SELECT 1 -- posicao livre 1227
--@@ 1228
SELECT 1 -- posicao livre 1228
--@@ 1229
SELECT 1 -- posicao livre 1229
--@@ 1230
SELECT 1 -- posicao livre 1230
--@@ 1231
SELECT 1 -- posicao livre 1231
--@@ 1232
SELECT 1 -- posicao livre 1232
--@@ 1233
SELECT 1 -- posicao livre 1233
--@@ 1234
SELECT 1 -- posicao livre 1234
--@@ 1235
SELECT 1 -- posicao livre 1235
--@@ 1236
SELECT 1 -- posicao livre 1236
--@@ 1237
SELECT 1 -- posicao livre 1237
--@@ 1238
SELECT 1 -- posicao livre 1238
--@@ 1239
SELECT 1 -- posicao livre 1239
--@@ 1240
SELECT 1 -- posicao livre 1240
--@@ 1241
SELECT 1 -- posicao livre 1241
--@@ 1242
SELECT 1 -- posicao livre 1242
--@@ 1243
SELECT 1 -- posicao livre 1243
--@@ 1244
SELECT 1 -- posicao livre 1244
--@@ 1245
SELECT 1 -- posicao livre 1245
--@@ 1246
SELECT 1 -- posicao livre 1246
--@@ 1247
SELECT 1 -- posicao livre 1247
--@@ 1248
SELECT 1 -- posicao livre 1248
--@@ 1249
SELECT 1 -- posicao livre 1249
--@@ 1250
SELECT 1 -- posicao livre 1250
--@@ 1251
SELECT 1 -- posicao livre 1251
--@@ 1252
SELECT 1 -- posicao livre 1252
--@@ 1253
SELECT 1 -- posicao livre 1253
--@@ 1254
SELECT 1 -- posicao livre 1254
--@@ 1255
SELECT 1 -- posicao livre 1255
--@@ 1256
SELECT 1 -- posicao livre 1256
--@@ 1257
SELECT 1 -- posicao livre 1257
--@@ 1258
SELECT 1 -- posicao livre 1258
--@@ 1259
create table cripto (cri_id_cripto serial primary key, cri_id_registro integer not null, cri_ds_md5 varchar(32))
--@@ 1260
--texto:"CREATE UNIQUE INDEX cripto_cri_id_registro_idx ON public.cripto (cri_id_registro); "
--@@ 1261
SELECT 1 -- posicao livre 1261
--@@ 1262
SELECT 1 -- posicao livre 1262
--@@ 1263
SELECT 1 -- posicao livre 1263
--@@ 1264
SELECT 1 -- posicao livre 1264
--@@ 1265
SELECT 1 -- posicao livre 1265
--@@ 1266
SELECT 1 -- posicao livre 1266
--@@ 1267
SELECT 1 -- posicao livre 1267
--@@ 1268
SELECT 1 -- posicao livre 1268
--@@ 1269
SELECT 1 -- posicao livre 1269
--@@ 1270
SELECT 1 -- posicao livre 1270
--@@ 1271
SELECT 1 -- posicao livre 1271
--@@ 1272
SELECT 1 -- posicao livre 1272
--@@ 1273
SELECT 1 -- posicao livre 1273
--@@ 1274
SELECT 1 -- posicao livre 1274
--@@ 1275
SELECT 1 -- posicao livre 1275
--@@ 1276
SELECT 1 -- posicao livre 1276
--@@ 1277
SELECT 1 -- posicao livre 1277
--@@ 1278
SELECT 1 -- posicao livre 1278
--@@ 1279
SELECT 1 -- posicao livre 1279
--@@ 1280
SELECT 1 -- posicao livre 1280
--@@ 1281
SELECT 1 -- posicao livre 1281
--@@ 1282
SELECT 1 -- posicao livre 1282
--@@ 1283
SELECT 1 -- posicao livre 1283
--@@ 1284
SELECT 1 -- posicao livre 1284
--@@ 1285
SELECT 1 -- posicao livre 1285
--@@ 1286
SELECT 1 -- posicao livre 1286
--@@ 1287
SELECT 1 -- posicao livre 1287
--@@ 1288
SELECT 1 -- posicao livre 1288
--@@ 1289
SELECT 1 -- posicao livre 1289
--@@ 1290
SELECT 1 -- posicao livre 1290
--@@ 1291
SELECT 1 -- posicao livre 1291
--@@ 1292
SELECT 1 -- posicao livre 1292
--@@ 1293
SELECT 1 -- posicao livre 1293
--@@ 1294
SELECT 1 -- posicao livre 1294
--@@ 1295
SELECT 1 -- posicao livre 1295
--@@ 1296
SELECT 1 -- posicao livre 1296
--@@ 1297
SELECT 1 -- posicao livre 1297
--@@ 1298
SELECT 1 -- posicao livre 1298
--@@ 1299
SELECT 1 -- posicao livre 1299
--@@ 1300
ALTER TABLE IBPT ADD ALIQESTADUAL NUMERIC(15,2), ADD ALIQMUNICIPAL NUMERIC(15,2)
--@@ 1301
SELECT 1 -- posicao livre 1301
--@@ 1302
SELECT 1 -- posicao livre 1302
--@@ 1303
SELECT 1 -- posicao livre 1303
--@@ 1304
SELECT 1 -- posicao livre 1304
--@@ 1305
SELECT 1 -- posicao livre 1305
--@@ 1306
SELECT 1 -- posicao livre 1306
--@@ 1307
SELECT 1 -- posicao livre 1307
--@@ 1308
SELECT 1 -- posicao livre 1308
--@@ 1309
SELECT 1 -- posicao livre 1309
--@@ 1310
SELECT 1 -- posicao livre 1310
--@@ 1311
SELECT 1 -- posicao livre 1311
--@@ 1312
SELECT 1 -- posicao livre 1312
--@@ 1313
SELECT 1 -- posicao livre 1313
--@@ 1314
SELECT 1 -- posicao livre 1314
--@@ 1315
SELECT 1 -- posicao livre 1315
--@@ 1316
SELECT 1 -- posicao livre 1316
--@@ 1317
SELECT 1 -- posicao livre 1317
--@@ 1318
SELECT 1 -- posicao livre 1318
--@@ 1319
SELECT 1 -- posicao livre 1319
--@@ 1320
SELECT 1 -- posicao livre 1320
--@@ 1321
SELECT 1 -- posicao livre 1321
--@@ 1322
SELECT 1 -- posicao livre 1322
--@@ 1323
SELECT 1 -- posicao livre 1323
--@@ 1324
SELECT 1 -- posicao livre 1324
--@@ 1325
SELECT 1 -- posicao livre 1325
--@@ 1326
SELECT 1 -- posicao livre 1326
--@@ 1327
SELECT 1 -- posicao livre 1327
--@@ 1328
SELECT 1 -- posicao livre 1328
--@@ 1329
SELECT 1 -- posicao livre 1329
--@@ 1330
SELECT 1 -- posicao livre 1330
--@@ 1331
SELECT 1 -- posicao livre 1331
--@@ 1332
SELECT 1 -- posicao livre 1332
--@@ 1333
SELECT 1 -- posicao livre 1333
--@@ 1334
SELECT 1 -- posicao livre 1334
--@@ 1335
SELECT 1 -- posicao livre 1335
--@@ 1336
SELECT 1 -- posicao livre 1336
--@@ 1337
SELECT 1 -- posicao livre 1337
--@@ 1338
SELECT 1 -- posicao livre 1338
--@@ 1339
SELECT 1 -- posicao livre 1339
--@@ 1340
SELECT 1 -- posicao livre 1340
--@@ 1341
SELECT 1 -- posicao livre 1341
--@@ 1342
SELECT 1 -- posicao livre 1342
--@@ 1343
SELECT 1 -- posicao livre 1343
--@@ 1344
SELECT 1 -- posicao livre 1344
--@@ 1345
SELECT 1 -- posicao livre 1345
--@@ 1346
SELECT 1 -- posicao livre 1346
--@@ 1347
SELECT 1 -- posicao livre 1347
--@@ 1348
SELECT 1 -- posicao livre 1348
--@@ 1349
SELECT 1 -- posicao livre 1349
--@@ 1350
SELECT 1 -- posicao livre 1350
--@@ 1351
SELECT 1 -- posicao livre 1351
--@@ 1352
SELECT 1 -- posicao livre 1352
--@@ 1353
SELECT 1 -- posicao livre 1353
--@@ 1354
SELECT 1 -- posicao livre 1354
--@@ 1355
SELECT 1 -- posicao livre 1355
--@@ 1356
SELECT 1 -- posicao livre 1356
--@@ 1357
SELECT 1 -- posicao livre 1357
--@@ 1358
SELECT 1 -- posicao livre 1358
--@@ 1359
SELECT 1 -- posicao livre 1359
--@@ 1360
SELECT 1 -- posicao livre 1360
--@@ 1361
SELECT 1 -- posicao livre 1361
--@@ 1362
SELECT 1 -- posicao livre 1362
--@@ 1363
SELECT 1 -- posicao livre 1363
--@@ 1364
SELECT 1 -- posicao livre 1364
--@@ 1365
SELECT 1 -- posicao livre 1365
--@@ 1366
SELECT 1 -- posicao livre 1366
--@@ 1367
SELECT 1 -- posicao livre 1367
--@@ 1368
SELECT 1 -- posicao livre 1368
--@@ 1369
SELECT 1 -- posicao livre 1369
--@@ 1370
SELECT 1 -- posicao livre 1370
--@@ 1371
SELECT 1 -- posicao livre 1371
--@@ 1372
SELECT 1 -- posicao livre 1372
--@@ 1373
SELECT 1 -- posicao livre 1373
--@@ 1374
SELECT 1 -- posicao livre 1374
--@@ 1375
SELECT 1 -- posicao livre 1375
--@@ 1376
SELECT 1 -- posicao livre 1376
--@@ 1377
SELECT 1 -- posicao livre 1377
--@@ 1378
SELECT 1 -- posicao livre 1378
--@@ 1379
SELECT 1 -- posicao livre 1379
--@@ 1380
SELECT 1 -- posicao livre 1380
--@@ 1381
SELECT 1 -- posicao livre 1381
--@@ 1382
SELECT 1 -- posicao livre 1382
--@@ 1383
SELECT 1 -- posicao livre 1383
--@@ 1384
SELECT 1 -- posicao livre 1384
--@@ 1385
SELECT 1 -- posicao livre 1385
--@@ 1386
SELECT 1 -- posicao livre 1386
--@@ 1387
SELECT 1 -- posicao livre 1387
--@@ 1388
SELECT 1 -- posicao livre 1388
--@@ 1389
SELECT 1 -- posicao livre 1389
--@@ 1390
SELECT 1 -- posicao livre 1390
--@@ 1391
SELECT 1 -- posicao livre 1391
--@@ 1392
SELECT 1 -- posicao livre 1392
--@@ 1393
SELECT 1 -- posicao livre 1393
--@@ 1394
SELECT 1 -- posicao livre 1394
--@@ 1395
SELECT 1 -- posicao livre 1395
--@@ 1396
SELECT 1 -- posicao livre 1396
--@@ 1397
SELECT 1 -- posicao livre 1397
--@@ 1398
SELECT 1 -- posicao livre 1398
--@@ 1399
SELECT 1 -- posicao livre 1399
--@@ 1400
SELECT 1 -- posicao livre 1400
--@@ 1401
SELECT 1 -- posicao livre 1401
--@@ 1402
SELECT 1 -- posicao livre 1402
--@@ 1403
SELECT 1 -- posicao livre 1403
--@@ 1404
SELECT 1 -- posicao livre 1404
--@@ 1405
SELECT 1 -- posicao livre 1405
--@@ 1406
SELECT 1 -- posicao livre 1406
--@@ 1407
SELECT 1 -- posicao livre 1407
--@@ 1408
SELECT 1 -- posicao livre 1408
--@@ 1409
SELECT 1 -- posicao livre 1409
--@@ 1410
SELECT 1 -- posicao livre 1410
--@@ 1411
SELECT 1 -- posicao livre 1411
--@@ 1412
SELECT 1 -- posicao livre 1412
--@@ 1413
SELECT 1 -- posicao livre 1413
--@@ 1414
----
--@@ 1415
----
--@@ 1416
SELECT 1 -- posicao livre 1416
--@@ 1417
SELECT 1 -- posicao livre 1417
--@@ 1418
SELECT 1 -- posicao livre 1418
--@@ 1419
SELECT 1 -- posicao livre 1419
--@@ 1420
SELECT 1 -- posicao livre 1420
--@@ 1421
SELECT 1 -- posicao livre 1421
--@@ 1422
SELECT 1 -- posicao livre 1422
--@@ 1423
SELECT 1 -- posicao livre 1423
--@@ 1424
SELECT 1 -- posicao livre 1424
--@@ 1425
SELECT 1 -- posicao livre 1425
--@@ 1426
SELECT 1 -- posicao livre 1426
--@@ 1427
SELECT 1 -- posicao livre 1427
--@@ 1428
SELECT 1 -- posicao livre 1428
--@@ 1429
SELECT 1 -- posicao livre 1429
--@@ 1430
SELECT 1 -- posicao livre 1430
--@@ 1431
SELECT 1 -- posicao livre 1431
--@@ 1432
SELECT 1 -- posicao livre 1432
--@@ 1433
SELECT 1 -- posicao livre 1433
--@@ 1434
SELECT 1 -- posicao livre 1434
--@@ 1435
SELECT 1 -- posicao livre 1435
--@@ 1436
SELECT 1 -- posicao livre 1436
--@@ 1437
SELECT 1 -- posicao livre 1437
--@@ 1438
SELECT 1 -- posicao livre 1438
--@@ 1439
SELECT 1 -- posicao livre 1439
--@@ 1440
SELECT 1 -- posicao livre 1440
--@@ 1441
SELECT 1 -- posicao livre 1441
--@@ 1442
SELECT 1 -- posicao livre 1442
--@@ 1443
SELECT 1 -- posicao livre 1443
--@@ 1444
SELECT 1 -- posicao livre 1444
--@@ 1445
SELECT 1 -- posicao livre 1445
--@@ 1446
SELECT 1 -- posicao livre 1446
--@@ 1447
SELECT 1 -- posicao livre 1447
--@@ 1448
SELECT 1 -- posicao livre 1448
--@@ 1449
SELECT 1 -- posicao livre 1449
--@@ 1450
SELECT 1 -- posicao livre 1450
--@@ 1451
SELECT 1 -- posicao livre 1451
--@@ 1452
SELECT 1 -- posicao livre 1452
--@@ 1453
SELECT 1 -- posicao livre 1453
--@@ 1454
SELECT 1 -- posicao livre 1454
--@@ 1455
SELECT 1 -- posicao livre 1455
--@@ 1456
SELECT 1 -- posicao livre 1456
--@@ 1457
SELECT 1 -- posicao livre 1457
--@@ 1458
SELECT 1 -- posicao livre 1458
--@@ 1459
SELECT 1 -- posicao livre 1459
--@@ 1460
SELECT 1 -- posicao livre 1460
--@@ 1461
SELECT 1 -- posicao livre 1461
--@@ 1462
SELECT 1 -- posicao livre 1462
--@@ 1463
SELECT 1 -- posicao livre 1463
--@@ 1464
SELECT 1 -- posicao livre 1464
--@@ 1465
SELECT 1 -- posicao livre 1465
--@@ 1466
SELECT 1 -- posicao livre 1466
--@@ 1467
SELECT 1 -- posicao livre 1467
--@@ 1468
SELECT 1 -- posicao livre 1468
--@@ 1469
SELECT 1 -- posicao livre 1469
--@@ 1470
SELECT 1 -- posicao livre 1470
--@@ 1471
SELECT 1 -- posicao livre 1471
--@@ 1472
SELECT 1 -- posicao livre 1472
--@@ 1473
SELECT 1 -- posicao livre 1473
--@@ 1474
SELECT 1 -- posicao livre 1474
--@@ 1475
SELECT 1 -- posicao livre 1475
--@@ 1476
SELECT 1 -- posicao livre 1476
--@@ 1477
SELECT 1 -- posicao livre 1477
--@@ 1478
SELECT 1 -- posicao livre 1478
--@@ 1479
SELECT 1 -- posicao livre 1479
--@@ 1480
SELECT 1 -- posicao livre 1480
--@@ 1481
SELECT 1 -- posicao livre 1481
--@@ 1482
SELECT 1 -- posicao livre 1482
--@@ 1483
SELECT 1 -- posicao livre 1483
--@@ 1484
SELECT 1 -- posicao livre 1484
--@@ 1485
SELECT 1 -- posicao livre 1485
--@@ 1486
SELECT 1 -- posicao livre 1486
--@@ 1487
SELECT 1 -- posicao livre 1487
--@@ 1488
SELECT 1 -- posicao livre 1488
--@@ 1489
SELECT 1 -- posicao livre 1489
--@@ 1490
SELECT 1 -- posicao livre 1490
--@@ 1491
SELECT 1 -- posicao livre 1491
--@@ 1492
SELECT 1 -- posicao livre 1492
--@@ 1493
SELECT 1 -- posicao livre 1493
--@@ 1494
SELECT 1 -- posicao livre 1494
--@@ 1495
SELECT 1 -- posicao livre 1495
--@@ 1496
SELECT 1 -- posicao livre 1496
--@@ 1497
SELECT 1 -- posicao livre 1497
--@@ 1498
SELECT 1 -- posicao livre 1498
--@@ 1499
SELECT 1 -- posicao livre 1499
--@@ 1500
SELECT 1 -- posicao livre 1500
--@@ 1501
SELECT 1 -- posicao livre 1501
--@@ 1502
SELECT 1 -- posicao livre 1502
--@@ 1503
SELECT 1 -- posicao livre 1503
--@@ 1504
SELECT 1 -- posicao livre 1504
--@@ 1505
SELECT 1 -- posicao livre 1505
--@@ 1506
SELECT 1 -- posicao livre 1506
--@@ 1507
SELECT 1 -- posicao livre 1507
--@@ 1508
SELECT 1 -- posicao livre 1508
--@@ 1509
SELECT 1 -- posicao livre 1509
--@@ 1510
SELECT 1 -- posicao livre 1510
--@@ 1511
SELECT 1 -- posicao livre 1511
--@@ 1512
SELECT 1 -- posicao livre 1512
--@@ 1513
SELECT 1 -- posicao livre 1513
--@@ 1514
SELECT 1 -- posicao livre 1514
--@@ 1515
SELECT 1 -- posicao livre 1515
--@@ 1516
SELECT 1 -- posicao livre 1516
--@@ 1517
SELECT 1 -- posicao livre 1517
--@@ 1518
SELECT 1 -- posicao livre 1518
--@@ 1519
ALTER TABLE concentrador ADD con_bl_atualizar_horario bool NOT NULL DEFAULT true
--@@ 1520
SELECT 1 -- posicao livre 1520
--@@ 1521
SELECT 1 -- posicao livre 1521
--@@ 1522
SELECT 1 -- posicao livre 1522
--@@ 1523
SELECT 1 -- posicao livre 1523
--@@ 1524
SELECT 1 -- posicao livre 1524
--@@ 1525
SELECT 1 -- posicao livre 1525
--@@ 1526
SELECT 1 -- posicao livre 1526
--@@ 1527
SELECT 1 -- posicao livre 1527
--@@ 1528
SELECT 1 -- posicao livre 1528
--@@ 1529
SELECT 1 -- posicao livre 1529
--@@ 1530
SELECT 1 -- posicao livre 1530
--@@ 1531
SELECT 1 -- posicao livre 1531
--@@ 1532
SELECT 1 -- posicao livre 1532
--@@ 1533
SELECT 1 -- posicao livre 1533
--@@ 1534
SELECT 1 -- posicao livre 1534
--@@ 1535
SELECT 1 -- posicao livre 1535
--@@ 1536
SELECT 1 -- posicao livre 1536
--@@ 1537
SELECT 1 -- posicao livre 1537
--@@ 1538
SELECT 1 -- posicao livre 1538
--@@ 1539
SELECT 1 -- posicao livre 1539
--@@ 1540
SELECT 1 -- posicao livre 1540
--@@ 1541
SELECT 1 -- posicao livre 1541
--@@ 1542
SELECT 1 -- posicao livre 1542
--@@ 1543
SELECT 1 -- posicao livre 1543
--@@ 1544
SELECT 1 -- posicao livre 1544
--@@ 1545
SELECT 1 -- posicao livre 1545
--@@ 1546
SELECT 1 -- posicao livre 1546
--@@ 1547
SELECT 1 -- posicao livre 1547
--@@ 1548
SELECT 1 -- posicao livre 1548
--@@ 1549
SELECT 1 -- posicao livre 1549
--@@ 1550
SELECT 1 -- posicao livre 1550
--@@ 1551
SELECT 1 -- posicao livre 1551
--@@ 1552
SELECT 1 -- posicao livre 1552
--@@ 1553
SELECT 1 -- posicao livre 1553
--@@ 1554
SELECT 1 -- posicao livre 1554
--@@ 1555
SELECT 1 -- posicao livre 1555
--@@ 1556
SELECT 1 -- posicao livre 1556
--@@ 1557
SELECT 1 -- posicao livre 1557
--@@ 1558
SELECT 1 -- posicao livre 1558
--@@ 1559
SELECT 1 -- posicao livre 1559
--@@ 1560
SELECT 1 -- posicao livre 1560
--@@ 1561
SELECT 1 -- posicao livre 1561
--@@ 1562
SELECT 1 -- posicao livre 1562
--@@ 1563
SELECT 1 -- posicao livre 1563
--@@ 1564
SELECT 1 -- posicao livre 1564
--@@ 1565
SELECT 1 -- posicao livre 1565
--@@ 1566
SELECT 1 -- posicao livre 1566
--@@ 1567
SELECT 1 -- posicao livre 1567
--@@ 1568
SELECT 1 -- posicao livre 1568
--@@ 1569
SELECT 1 -- posicao livre 1569
--@@ 1570
SELECT 1 -- posicao livre 1570
--@@ 1571
SELECT 1 -- posicao livre 1571
--@@ 1572
SELECT 1 -- posicao livre 1572
--@@ 1573
SELECT 1 -- posicao livre 1573
--@@ 1574
SELECT 1 -- posicao livre 1574
--@@ 1575
SELECT 1 -- posicao livre 1575
--@@ 1576
SELECT 1 -- posicao livre 1576
--@@ 1577
SELECT 1 -- posicao livre 1577
--@@ 1578
SELECT 1 -- posicao livre 1578
--@@ 1579
SELECT 1 -- posicao livre 1579
--@@ 1580
SELECT 1 -- posicao livre 1580
--@@ 1581
SELECT 1 -- posicao livre 1581
--@@ 1582
SELECT 1 -- posicao livre 1582
--@@ 1583
SELECT 1 -- posicao livre 1583
--@@ 1584
SELECT 1 -- posicao livre 1584
--@@ 1585
SELECT 1 -- posicao livre 1585
--@@ 1586
SELECT 1 -- posicao livre 1586
--@@ 1587
SELECT 1 -- posicao livre 1587
--@@ 1588
SELECT 1 -- posicao livre 1588
--@@ 1589
SELECT 1 -- posicao livre 1589
--@@ 1590
SELECT 1 -- posicao livre 1590
--@@ 1591
SELECT 1 -- posicao livre 1591
--@@ 1592
SELECT 1 -- posicao livre 1592
--@@ 1593
SELECT 1 -- posicao livre 1593
--@@ 1594
SELECT 1 -- posicao livre 1594
--@@ 1595
SELECT 1 -- posicao livre 1595
--@@ 1596
SELECT 1 -- posicao livre 1596
--@@ 1597
SELECT 1 -- posicao livre 1597
--@@ 1598
SELECT 1 -- posicao livre 1598
--@@ 1599
SELECT 1 -- posicao livre 1599
--@@ 1600
delete from atalhos_pdv where atl_ds_classe = 'dmVenda.actlstVenda' and atl_ds_objeto = 'actAtivaDesativaNfe'
--@@ 1601
SELECT 1 -- posicao livre 1601
--@@ 1602
SELECT 1 -- posicao livre 1602
--@@ 1603
SELECT 1 -- posicao livre 1603
--@@ 1604
SELECT 1 -- posicao livre 1604
--@@ 1605
SELECT 1 -- posicao livre 1605
--@@ 1606
SELECT 1 -- posicao livre 1606
--@@ 1607
SELECT 1 -- posicao livre 1607
--@@ 1608
SELECT 1 -- posicao livre 1608
--@@ 1609
SELECT 1 -- posicao livre 1609
--@@ 1610
SELECT 1 -- posicao livre 1610
--@@ 1611
SELECT 1 -- posicao livre 1611
--@@ 1612
SELECT 1 -- posicao livre 1612
--@@ 1613
SELECT 1 -- posicao livre 1613
--@@ 1614
SELECT 1 -- posicao livre 1614
--@@ 1615
SELECT 1 -- posicao livre 1615
--@@ 1616
SELECT 1 -- posicao livre 1616
--@@ 1617
SELECT 1 -- posicao livre 1617
--@@ 1618
SELECT 1 -- posicao livre 1618
--@@ 1619
SELECT 1 -- posicao livre 1619
--@@ 1620
SELECT 1 -- posicao livre 1620
--@@ 1621
SELECT 1 -- posicao livre 1621
--@@ 1622
SELECT 1 -- posicao livre 1622
--@@ 1623
SELECT 1 -- posicao livre 1623
--@@ 1624
SELECT 1 -- posicao livre 1624
--@@ 1625
SELECT 1 -- posicao livre 1625
--@@ 1626
SELECT 1 -- posicao livre 1626
--@@ 1627
SELECT 1 -- posicao livre 1627
--@@ 1628
SELECT 1 -- posicao livre 1628
--@@ 1629
SELECT 1 -- posicao livre 1629
--@@ 1630
SELECT 1 -- posicao livre 1630
--@@ 1631
SELECT 1 -- posicao livre 1631
--@@ 1632
SELECT 1 -- posicao livre 1632
--@@ 1633
SELECT 1 -- posicao livre 1633
--@@ 1634
SELECT 1 -- posicao livre 1634
--@@ 1635
SELECT 1 -- posicao livre 1635
--@@ 1636
SELECT 1 -- posicao livre 1636
--@@ 1637
SELECT 1 -- posicao livre 1637
--@@ 1638
SELECT 1 -- posicao livre 1638
--@@ 1639
SELECT 1 -- posicao livre 1639
--@@ 1640
SELECT 1 -- posicao livre 1640
--@@ 1641
SELECT 1 -- posicao livre 1641
--@@ 1642
SELECT 1 -- posicao livre 1642
--@@ 1643
SELECT 1 -- posicao livre 1643
--@@ 1644
SELECT 1 -- posicao livre 1644
--@@ 1645
SELECT 1 -- posicao livre 1645
--@@ 1646
SELECT 1 -- posicao livre 1646
--@@ 1647
SELECT 1 -- posicao livre 1647
--@@ 1648
SELECT 1 -- posicao livre 1648
--@@ 1649
SELECT 1 -- posicao livre 1649
--@@ 1650
SELECT 1 -- posicao livre 1650
--@@ 1651
SELECT 1 -- posicao livre 1651
--@@ 1652
SELECT 1 -- posicao livre 1652
--@@ 1653
SELECT 1 -- posicao livre 1653
--@@ 1654
SELECT 1 -- posicao livre 1654
--@@ 1655
SELECT 1 -- posicao livre 1655
--@@ 1656
SELECT 1 -- posicao livre 1656
--@@ 1657
SELECT 1 -- posicao livre 1657
--@@ 1658
SELECT 1 -- posicao livre 1658
--@@ 1659
SELECT 1 -- posicao livre 1659
--@@ 1660
SELECT 1 -- posicao livre 1660
--@@ 1661
SELECT 1 -- posicao livre 1661
--@@ 1662
SELECT 1 -- posicao livre 1662
--@@ 1663
SELECT 1 -- posicao livre 1663
--@@ 1664
SELECT 1 -- posicao livre 1664
--@@ 1665
SELECT 1 -- posicao livre 1665
--@@ 1666
SELECT 1 -- posicao livre 1666
--@@ 1667
SELECT 1 -- posicao livre 1667
--@@ 1668
SELECT 1 -- posicao livre 1668
--@@ 1669
SELECT 1 -- posicao livre 1669
--@@ 1670
SELECT 1 -- posicao livre 1670
--@@ 1671
SELECT 1 -- posicao livre 1671
--@@ 1672
SELECT 1 -- posicao livre 1672
--@@ 1673
SELECT 1 -- posicao livre 1673
--@@ 1674
SELECT 1 -- posicao livre 1674
--@@ 1675
SELECT 1 -- posicao livre 1675
--@@ 1676
SELECT 1 -- posicao livre 1676
--@@ 1677
SELECT 1 -- posicao livre 1677
--@@ 1678
SELECT 1 -- posicao livre 1678
--@@ 1679
SELECT 1 -- posicao livre 1679
--@@ 1680
SELECT 1 -- posicao livre 1680
--@@ 1681
SELECT 1 -- posicao livre 1681
--@@ 1682
SELECT 1 -- posicao livre 1682
--@@ 1683
SELECT 1 -- posicao livre 1683
--@@ 1684
SELECT 1 -- posicao livre 1684
--@@ 1685
SELECT 1 -- posicao livre 1685
--@@ 1686
SELECT 1 -- posicao livre 1686
--@@ 1687
SELECT 1 -- posicao livre 1687
--@@ 1688
SELECT 1 -- posicao livre 1688
--@@ 1689
SELECT 1 -- posicao livre 1689
--@@ 1690
SELECT 1 -- posicao livre 1690
--@@ 1691
SELECT 1 -- posicao livre 1691
--@@ 1692
SELECT 1 -- posicao livre 1692
--@@ 1693
SELECT 1 -- posicao livre 1693
--@@ 1694
SELECT 1 -- posicao livre 1694
--@@ 1695
SELECT 1 -- posicao livre 1695
--@@ 1696
SELECT 1 -- posicao livre 1696
--@@ 1697
ALTER TABLE concentrador ADD con_cd_idq int4 NULL
--@@ 1698
ALTER TABLE concentrador ADD con_fl_integracaoweb bpchar(1) NULL DEFAULT 'N'
--@@ 1699
SELECT 1 -- posicao livre 1699
--@@ 1700
SELECT 1 -- posicao livre 1700
--@@ 1701
SELECT 1 -- posicao livre 1701
--@@ 1702
SELECT 1 -- posicao livre 1702
--@@ 1703
SELECT 1 -- posicao livre 1703
--@@ 1704
SELECT 1 -- posicao livre 1704
--@@ 1705
SELECT 1 -- posicao livre 1705
--@@ 1706
SELECT 1 -- posicao livre 1706
--@@ 1707
SELECT 1 -- posicao livre 1707
--@@ 1708
SELECT 1 -- posicao livre 1708
--@@ 1709
SELECT 1 -- posicao livre 1709
--@@ 1710
SELECT 1 -- posicao livre 1710
--@@ 1711
SELECT 1 -- posicao livre 1711
--@@ 1712
SELECT 1 -- posicao livre 1712
--@@ 1713
SELECT 1 -- posicao livre 1713
--@@ 1714
SELECT 1 -- posicao livre 1714
--@@ 1715
SELECT 1 -- posicao livre 1715
--@@ 1716
SELECT 1 -- posicao livre 1716
--@@ 1717
SELECT 1 -- posicao livre 1717
--@@ 1718
SELECT 1 -- posicao livre 1718
--@@ 1719
SELECT 1 -- posicao livre 1719
--@@ 1720
SELECT 1 -- posicao livre 1720
--@@ 1721
SELECT 1 -- posicao livre 1721
--@@ 1722
SELECT 1 -- posicao livre 1722
--@@ 1723
SELECT 1 -- posicao livre 1723
--@@ 1724
SELECT 1 -- posicao livre 1724
--@@ 1725
SELECT 1 -- posicao livre 1725
--@@ 1726
SELECT 1 -- posicao livre 1726
--@@ 1727
SELECT 1 -- posicao livre 1727
--@@ 1728
SELECT 1 -- posicao livre 1728
--@@ 1729
SELECT 1 -- posicao livre 1729
--@@ 1730
SELECT 1 -- posicao livre 1730
--@@ 1731
SELECT 1 -- posicao livre 1731
--@@ 1732
SELECT 1 -- posicao livre 1732
--@@ 1733
SELECT 1 -- posicao livre 1733
--@@ 1734
SELECT 1 -- posicao livre 1734
--@@ 1735
SELECT 1 -- posicao livre 1735
--@@ 1736
SELECT 1 -- posicao livre 1736
--@@ 1737
SELECT 1 -- posicao livre 1737
--@@ 1738
SELECT 1 -- posicao livre 1738
--@@ 1739
SELECT 1 -- posicao livre 1739
--@@ 1740
SELECT 1 -- posicao livre 1740
--@@ 1741
SELECT 1 -- posicao livre 1741
--@@ 1742
SELECT 1 -- posicao livre 1742
--@@ 1743
SELECT 1 -- posicao livre 1743
--@@ 1744
SELECT 1 -- posicao livre 1744
--@@ 1745
SELECT 1 -- posicao livre 1745
--@@ 1746
SELECT 1 -- posicao livre 1746
--@@ 1747
SELECT 1 -- posicao livre 1747
--@@ 1748
SELECT 1 -- posicao livre 1748
--@@ 1749
SELECT 1 -- posicao livre 1749
--@@ 1750
SELECT 1 -- posicao livre 1750
--@@ 1751
SELECT 1 -- posicao livre 1751
--@@ 1752
SELECT 1 -- posicao livre 1752
--@@ 1753
SELECT 1 -- posicao livre 1753
--@@ 1754
SELECT 1 -- posicao livre 1754
--@@ 1755
SELECT 1 -- posicao livre 1755
