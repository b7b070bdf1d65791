#pragma once
// Dates and times as day counts: the whole part counts days from
// 30 December 1899, the fraction is the time of day. 0 is the "zero date".
// Three types so that a declared date, time or date-time keeps its meaning
// wherever it is written (SQL, JSON, controller texts).
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/formato.hpp"
#include "platform/clock.hpp"

namespace korvane {

struct PartesDataHora {
  int ano = 1899, mes = 12, dia = 30;
  int hora = 0, minuto = 0, segundo = 0, milissegundo = 0;
};

class TDateTime {
 public:
  constexpr TDateTime() = default;
  constexpr explicit TDateTime(double dias) : dias_(dias) {}
  static TDateTime De(const PartesDataHora& partes);
  static TDateTime De(int ano, int mes, int dia, int hora = 0, int minuto = 0, int segundo = 0,
                      int milissegundo = 0);
  // Local civil time of a system clock instant.
  static TDateTime DeInstante(platform::SystemTime instante);
  // Now, through the injectable clock.
  static TDateTime Agora();

  constexpr double Dias() const { return dias_; }
  constexpr bool Zero() const { return dias_ == 0; }
  PartesDataHora Partes() const;
  platform::SystemTime Instante() const;

  // "DD/MM/YYYY hh:mm:ss"
  std::string TextoDataHora() const;
  // "DD/MM/YYYY"
  std::string TextoData() const;
  // "hh:mm:ss"
  std::string TextoHora() const;
  // "YYYY-MM-DD"
  std::string TextoIsoData() const;
  // "YYYY-MM-DD hh:mm:ss" (milliseconds added when not 0 and comMilissegundos)
  std::string TextoIso(bool comMilissegundos = false) const;

  // Reads a day-first date with an optional time ("25/03/2024", "25/03/2024 14:05",
  // "25/03/2024 14:05:09", "25/03/24"), or an ISO one ("2024-03-25",
  // "2024-03-25 14:05:09[.123]", "2024-03-25T14:05:09"), or a bare time.
  static std::optional<TDateTime> Le(std::string_view texto);

  friend constexpr auto operator<=>(const TDateTime&, const TDateTime&) = default;

 private:
  double dias_ = 0;
};

// Whole milliseconds from a to b (negative when b is earlier), rounded, so
// that day fractions never make an exact interval fall a hair short.
std::int64_t MilissegundosEntre(TDateTime a, TDateTime b);

// A date without time of day.
class TDate {
 public:
  constexpr TDate() = default;
  constexpr explicit TDate(double dias) : valor_(dias) {}
  constexpr explicit TDate(TDateTime dataHora) : valor_(dataHora) {}
  constexpr double Dias() const { return valor_.Dias(); }
  constexpr bool Zero() const { return valor_.Zero(); }
  constexpr TDateTime DataHora() const { return valor_; }
  friend constexpr auto operator<=>(const TDate&, const TDate&) = default;

 private:
  TDateTime valor_;
};

// A time of day (the fraction of a day).
class TTime {
 public:
  constexpr TTime() = default;
  constexpr explicit TTime(double fracao) : valor_(fracao) {}
  constexpr explicit TTime(TDateTime dataHora) : valor_(dataHora) {}
  constexpr double Dias() const { return valor_.Dias(); }
  constexpr bool Zero() const { return valor_.Zero(); }
  constexpr TDateTime DataHora() const { return valor_; }
  friend constexpr auto operator<=>(const TTime&, const TTime&) = default;

 private:
  TDateTime valor_;
};

}  // namespace korvane
