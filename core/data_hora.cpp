/*
 * Converts between a day count held as a double, calendar parts, system clock instants and text.
 * De and Partes are the two central directions: the text writers and Instante start from Partes,
 * while DeInstante and a dated text in Le end in De. Both pass through a count of days from 1970,
 * shifted by kDia1970. Le checks the ranges of what it reads; De takes its parts as given, so its
 * callers must supply valid ones.
 */
#include "core/data_hora.hpp"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace korvane {
namespace {

// Days from 1970-01-01 of a civil date (proleptic Gregorian).
long long DiasDeCivil(long long y, unsigned m, unsigned d) {
  // The year is counted from March, which puts the leap day at its very end; January and February
  // therefore belong to the year before.
  y -= m <= 2;
  // An era is 400 years. Subtracting 399 makes the division round down for negative years: -1
  // falls in era -1, not 0.
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // With March as month 0, (153 * month + 2) / 5 gives the days before that month: April is month
  // 1, and 155 / 5 = 31.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // An era has 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01.
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

// The inverse of DiasDeCivil, with the same eras and years starting in March.
void CivilDeDias(long long z, int& ano, int& mes, int& dia) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // The corrections take out the leap days, so that dividing by 365 gives a year from 0 to 399. On
  // the last day, 146096, they leave 145999, which gives 399; without the last term it would be
  // 400.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long y = static_cast<long long>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  dia = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  mes = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  ano = static_cast<int>(y + (mes <= 2));
}

// 1899-12-30 is day 0; 1970-01-01 is day 25569.
constexpr long long kDia1970 = 25569;
constexpr double kMsPorDia = 86400000.0;

// The month is checked before it indexes dias. Century years are leap only when divisible by 400:
// 29/02/2000 passes, 29/02/1900 does not.
bool DataValida(int ano, int mes, int dia) {
  if (ano < 1 || ano > 9999 || mes < 1 || mes > 12 || dia < 1) return false;
  static const int dias[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool bissexto = (ano % 4 == 0 && ano % 100 != 0) || ano % 400 == 0;
  return dia <= dias[mes - 1] + (mes == 2 && bissexto ? 1 : 0);
}

// Reads digits at pos; false when none or more than maxDigitos.
bool LeNumero(std::string_view t, size_t& pos, int maxDigitos, int& valor) {
  size_t inicio = pos;
  valor = 0;
  // Stops after maxDigitos and leaves further digits at pos for the caller to refuse: an hour of
  // "123:00" leaves "3" where LeHora expects ":". The limit also keeps valor from overflowing.
  while (pos < t.size() && t[pos] >= '0' && t[pos] <= '9' && static_cast<int>(pos - inicio) < maxDigitos) {
    valor = valor * 10 + (t[pos] - '0');
    ++pos;
  }
  return pos > inicio;
}

// Hour and minute are required, seconds and fraction optional. pos ends after the last character
// used, and Le checks that nothing follows.
bool LeHora(std::string_view t, size_t& pos, PartesDataHora& p) {
  if (!LeNumero(t, pos, 2, p.hora)) return false;
  if (pos >= t.size() || t[pos] != ':') return false;
  ++pos;
  if (!LeNumero(t, pos, 2, p.minuto)) return false;
  if (pos < t.size() && t[pos] == ':') {
    ++pos;
    if (!LeNumero(t, pos, 2, p.segundo)) return false;
    if (pos < t.size() && (t[pos] == '.' || t[pos] == ',')) {
      ++pos;
      size_t inicio = pos;
      int fracao = 0;
      if (!LeNumero(t, pos, 9, fracao)) return false;
      int digitos = static_cast<int>(pos - inicio);
      // The fraction is cut or padded to milliseconds, without rounding: "9996" becomes 999 and
      // "5" becomes 500.
      while (digitos > 3) {
        fracao /= 10;
        --digitos;
      }
      while (digitos < 3) {
        fracao *= 10;
        ++digitos;
      }
      p.milissegundo = fracao;
    }
  }
  return p.hora < 24 && p.minuto < 60 && p.segundo < 60;
}

}  // namespace

// 1970-01-01 12:00 gives 25569.5, and 1899-12-29 06:00 gives -1.25.
TDateTime TDateTime::De(const PartesDataHora& p) {
  const long long dias = DiasDeCivil(p.ano, static_cast<unsigned>(p.mes), static_cast<unsigned>(p.dia)) + kDia1970;
  const double fracao = ((p.hora * 60.0 + p.minuto) * 60.0 + p.segundo) * 1000.0 + p.milissegundo;
  // Days before the zero date keep the time as a positive fraction, counted
  // away from zero, as the day-count convention has it.
  return TDateTime(dias >= 0 ? dias + fracao / kMsPorDia : dias - fracao / kMsPorDia);
}

TDateTime TDateTime::De(int ano, int mes, int dia, int hora, int minuto, int segundo, int milissegundo) {
  return De(PartesDataHora{ano, mes, dia, hora, minuto, segundo, milissegundo});
}

TDateTime TDateTime::DeInstante(platform::SystemTime instante) {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(instante.time_since_epoch()).count();
  std::time_t segundos = static_cast<std::time_t>(ms / 1000);
  int milissegundo = static_cast<int>(ms % 1000);
  // Integer division rounds toward zero, so one millisecond before 1970 arrives as 0 s and -1 ms;
  // it becomes second -1 and 999 ms.
  if (milissegundo < 0) {
    milissegundo += 1000;
    --segundos;
  }
  std::tm local{};
  localtime_r(&segundos, &local);
  return De(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
            milissegundo);
}

TDateTime TDateTime::Agora() { return DeInstante(platform::Now()); }

PartesDataHora TDateTime::Partes() const {
  PartesDataHora p;
  // Truncating, not rounding down, matches De: -1.25 splits into day -1 and 0.25, which is 06:00.
  const double inteiro = std::trunc(dias_);
  // Round to the millisecond first, so 14:05:09 never shows as 14:05:08.999.
  long long ms = std::llround(std::fabs(dias_ - inteiro) * kMsPorDia);
  long long dia = static_cast<long long>(inteiro);
  // Rounding can fill the whole day, which would show as hour 24; a positive count moves on to
  // 00:00 of the next day.
  if (ms >= static_cast<long long>(kMsPorDia)) {
    ms -= static_cast<long long>(kMsPorDia);
    dia += dias_ >= 0 ? 1 : -1;
  }
  CivilDeDias(dia - kDia1970, p.ano, p.mes, p.dia);
  p.milissegundo = static_cast<int>(ms % 1000);
  const long long s = ms / 1000;
  p.segundo = static_cast<int>(s % 60);
  p.minuto = static_cast<int>((s / 60) % 60);
  p.hora = static_cast<int>(s / 3600);
  return p;
}

platform::SystemTime TDateTime::Instante() const {
  const PartesDataHora p = Partes();
  std::tm local{};
  local.tm_year = p.ano - 1900;
  local.tm_mon = p.mes - 1;
  local.tm_mday = p.dia;
  local.tm_hour = p.hora;
  local.tm_min = p.minuto;
  local.tm_sec = p.segundo;
  // Lets mktime decide whether summer time applies on that date, since the day count does not
  // record it.
  local.tm_isdst = -1;
  const std::time_t t = std::mktime(&local);
  return std::chrono::system_clock::from_time_t(t) + std::chrono::milliseconds(p.milissegundo);
}

// Milliseconds are dropped, not rounded: 14:05:09.700 prints as 14:05:09.
std::string TDateTime::TextoDataHora() const {
  const auto p = Partes();
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d:%02d", p.dia, p.mes, p.ano, p.hora, p.minuto, p.segundo);
  return buf;
}

std::string TDateTime::TextoData() const {
  const auto p = Partes();
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", p.dia, p.mes, p.ano);
  return buf;
}

std::string TDateTime::TextoHora() const {
  const auto p = Partes();
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", p.hora, p.minuto, p.segundo);
  return buf;
}

std::string TDateTime::TextoIsoData() const {
  const auto p = Partes();
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", p.ano, p.mes, p.dia);
  return buf;
}

std::string TDateTime::TextoIso(bool comMilissegundos) const {
  const auto p = Partes();
  char buf[40];
  // A whole second is written without a fraction even when milliseconds are requested, so the
  // length of the text varies.
  if (comMilissegundos && p.milissegundo != 0) {
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", p.ano, p.mes, p.dia, p.hora, p.minuto,
                  p.segundo, p.milissegundo);
  } else {
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", p.ano, p.mes, p.dia, p.hora, p.minuto,
                  p.segundo);
  }
  return buf;
}

// Accepts a date, a date with a time, or a time alone, and returns nullopt for anything else.
std::optional<TDateTime> TDateTime::Le(std::string_view texto) {
  while (!texto.empty() && texto.front() == ' ') texto.remove_prefix(1);
  while (!texto.empty() && texto.back() == ' ') texto.remove_suffix(1);
  if (texto.empty()) return std::nullopt;

  PartesDataHora p;
  size_t pos = 0;
  int a = 0, b = 0, c = 0;
  bool temData = false;
  const size_t sep = texto.find_first_of("/-");
  const size_t doisPontos = texto.find(':');
  // A date separator ahead of the first ":" marks a text that begins with a date.
  if (sep != std::string_view::npos && (doisPontos == std::string_view::npos || sep < doisPontos)) {
    if (!LeNumero(texto, pos, 4, a) || pos >= texto.size()) return std::nullopt;
    const char s = texto[pos++];
    // Both separators must be the same: "15/03-2024" is refused.
    if (!LeNumero(texto, pos, 2, b) || pos >= texto.size() || texto[pos++] != s) return std::nullopt;
    if (!LeNumero(texto, pos, 4, c)) return std::nullopt;
    // "2024-03-15" is read year first, "15-03-2024" day first.
    if (s == '-' && a >= 1000) {  // ISO: year first
      p.ano = a, p.mes = b, p.dia = c;
    } else {  // day first
      // Years below 100 are completed: 49 becomes 2049 and 50 becomes 1950.
      p.dia = a, p.mes = b, p.ano = c < 100 ? (c < 50 ? 2000 + c : 1900 + c) : c;
    }
    if (!DataValida(p.ano, p.mes, p.dia)) return std::nullopt;
    temData = true;
    if (pos < texto.size()) {
      if (texto[pos] != ' ' && texto[pos] != 'T') return std::nullopt;
      while (pos < texto.size() && (texto[pos] == ' ' || texto[pos] == 'T')) ++pos;
    }
  }
  if (pos < texto.size()) {
    if (!LeHora(texto, pos, p)) return std::nullopt;
    if (pos != texto.size()) return std::nullopt;
  }
  // A time alone stays on day zero: "06:00" gives 0.25.
  if (!temData) {
    const double fracao = (((p.hora * 60.0 + p.minuto) * 60.0 + p.segundo) * 1000.0 + p.milissegundo) / kMsPorDia;
    return TDateTime(fracao);
  }
  return De(p);
}

std::int64_t MilissegundosEntre(TDateTime a, TDateTime b) {
  // b minus a. Day fractions are inexact in a double, so a plain cast could turn 1000 ms into 999.
  return std::llround((b.Dias() - a.Dias()) * 86400000.0);
}

}  // namespace korvane
