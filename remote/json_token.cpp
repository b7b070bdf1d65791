/*
 * Computes the access token's expiry, writes the service token's figures as JSON and formats the
 * local offset from UTC, which is read in minutes and then turned into text.
 */
#include "remote/json_token.hpp"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include <nlohmann/json.hpp>

namespace korvane {

void TAccessToken::SetExpiresIn(std::int32_t segundos, Instante agora) {
  FExpiresIn = segundos;
  // 3600 s gives 3570; 30 or less is expired at once. The 64-bit step keeps the subtraction from
  // overflowing.
  FValidoAte = agora + std::chrono::seconds(static_cast<std::int64_t>(segundos) - 30);
}

std::string TJsonToken::ToString() const {
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  if (usuario != 0) json["TOK_CD_USUARIO"] = usuario;
  if (unidade_negocio != 0) json["TOK_CD_UNIDADE_NEGOCIO"] = unidade_negocio;
  if (!timezone_offset.empty()) json["TOK_DS_TIMEZONE_OFFSET"] = timezone_offset;
  if (rede != 0) json["TOK_CD_REDE"] = rede;
  if (perfil != 0) json["TOK_CD_PERFIL"] = perfil;
  json["TOK_FL_LOG"] = depuracao ? "S" : "N";
  if (maquina != 0) json["TOK_CD_MAQUINA"] = maquina;
  if (!origemAuditoria.empty()) json["ORIGEM_AUDITORIA"] = origemAuditoria;
  if (!refresh_token.empty()) json["TOK_DS_REFRESH_TOKEN"] = refresh_token;
  return json.dump(-1, ' ', true);
}

std::string TextoTimezoneOffset(int minutosLeste) {
  const int absoluto = std::abs(minutosLeste);
  char texto[16];
  // The sign is written apart from the absolute value, so -210 gives "-0330" with no second minus
  // in the minutes.
  std::snprintf(texto, sizeof texto, "%c%.2d%.2d", minutosLeste >= 0 ? '+' : '-', absoluto / 60, absoluto % 60);
  return texto;
}

int ObterBiasFusoHorario() {
  const std::time_t agora = std::time(nullptr);
  std::tm local{};
  localtime_r(&agora, &local);
  return static_cast<int>(local.tm_gmtoff / 60);
}

std::string ObterTimezoneOffset() { return TextoTimezoneOffset(ObterBiasFusoHorario()); }

}  // namespace korvane
