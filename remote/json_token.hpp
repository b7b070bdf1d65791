#pragma once
// The client's credentials with the back office: the service token's figures
// (network, business unit, profile, database, refresh token) and the access
// token obtained from the refresh token. Expiry runs on the monotonic clock,
// so a change of the wall clock neither keeps a dead token nor drops a live one.
#include <chrono>
#include <cstdint>
#include <string>

namespace korvane {

struct TAccessToken {
  using Instante = std::chrono::steady_clock::time_point;

  std::int32_t FExpiresIn = 0;  // seconds of validity announced
  Instante FValidoAte{};        // past this the token counts as expired
  std::string FAccessToken;

  void SetAccessToken(std::string texto) { FAccessToken = std::move(texto); }
  // Valid until 30 s before the announced end.
  void SetExpiresIn(std::int32_t segundos, Instante agora);
  bool Vazio() const { return FAccessToken.empty(); }
};

class TJsonToken {
 public:
  std::string Name = "Token";

  std::int32_t rede = 0;
  bool depuracao = false;  // sent as "TOK_FL_LOG"
  std::int32_t perfil = 0;
  std::int32_t unidade_negocio = 0;  // 1 or more: the service token is held
  std::int32_t usuario = 0;
  bool ramal = false;
  std::string nome_unidade;
  std::string nome_usuario;
  std::string nome_rede;
  std::string nome_perfil;
  std::int32_t servidor_perfil = 0;  // header "servidorPerfil"
  std::string timezone_offset;       // "-0300"
  std::int32_t db = 0;               // header "db" when not 0
  std::int32_t maquina = 0;
  std::string origemAuditoria;
  std::string refresh_token;
  TAccessToken access_token;

  // Compact JSON of the members the access-token request sends; it carries
  // the refresh token, so it is never logged.
  std::string ToString() const;
};

// The local offset from UTC for a bias in minutes east of UTC: "+0530", "-0300".
std::string TextoTimezoneOffset(int minutosLeste);
// The local offset at the current instant, daylight saving included.
int ObterBiasFusoHorario();
std::string ObterTimezoneOffset();

}  // namespace korvane
