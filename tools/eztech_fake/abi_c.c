/* The library's C header must stay valid C: this file is compiled as C11. */
#include "drivers/eztech/ezclient_abi.h"

int32_t (*const korvane_ezclient_abi_em_c)(int32_t, int16_t) = ClearDelivery;
