#pragma once
// A Companytec controller in memory: nozzles with their prices, totalizers
// and decimal codes, the fueling memory with its read pointer and register
// numbers, identification cards and card reads. It answers one frame at a
// time (Responde) and is scripted by text lines (Executa); the links that
// carry the frames, and the link behaviour scripted for them, live elsewhere.
#include <array>
#include <cstdint>
#include <ctime>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/simulador_ligacao/controlador_roteirizado.hpp"

namespace korvane::simulador {

enum class Modelo { CBC06, CBC04 };

struct BicoSimulado {
  std::string codigo;                    // two upper-case hexadecimal digits
  int codVirgula = 0x3E;                 // decimal places: value bits 0-1, volume 2-3, price 4-5
  std::array<std::int64_t, 3> precos{};  // per level, in the units the decimal code gives
  std::int64_t encerrante = 0;           // hundredths of a litre
  char estado = 'L';
  std::int64_t valorAndamento = 0;  // hundredths, while delivering
  std::string ultimoPreset;         // body of the last preset accepted
  bool identificador = true;        // the card reader of the nozzle switched on
};

struct RegistroSimulado {
  std::string bico;
  int codVirgula = 0;
  std::int64_t total = 0, volume = 0, preco = 0;  // raw digits of the record
  int duracaoSegundos = 0;
  int dia = 1, mes = 1, ano = 2000, hora = 0, minuto = 0;
  std::int64_t registro = 0;     // 0..9999
  std::int64_t encerrante = 0;  // hundredths, after the fueling
  std::string cartao1, cartao2;  // any bytes; cut or padded to 16
  std::int64_t tanque = 0;       // tank volume of the two-card record, raw digits; 0 without a gauge
  std::string integridade = "00";  // the record's integrity flag; "00" is intact
};

struct CartaoSimulado {
  std::string cartao;  // 16 characters
  std::string permissao = "1", controle = "0";
  std::string janelas = std::string(16, '0');  // A start, A end, B start, B end
  bool apagado = false;
};

class SimuladorCompanytec : public ControladorRoteirizado {
 public:
  explicit SimuladorCompanytec(Modelo modelo = Modelo::CBC06);

  // Frames "(" ... ")".
  std::vector<std::string> TiraQuadros(std::string& buffer) const override;

  // Views for tests and the "mostra" line.
  std::optional<BicoSimulado> Bico(const std::string& codigo) const;
  std::size_t Memoria() const override;   // fuelings held
  std::size_t Ponteiro() const override;  // index of the next fueling to read
  std::vector<CartaoSimulado> Cartoes() const;
  std::string UltimoRelogio() const;  // the last "&H" data

  // The reply's checksum: sum of the character codes modulo 256, two
  // upper-case hexadecimal digits.
  static std::string Checksum(std::string_view texto);
  // Status position (1..48) of a nozzle code, 0 when it has none.
  static int PosicaoStatus(std::string_view codigo);

 protected:
  // The reply to one frame "(" + command + ")"; empty text means silence,
  // which is what "&I" gets: the controller takes it without answering.
  std::string RespondeQuadro(std::string_view quadro) override;
  // The control lines of this family ("abastecimento 04 10,5 5,49", ...);
  // "ajuda" lists them all.
  std::string ExecutaComando(const std::vector<std::string>& partes, std::string_view linha) override;

 private:
  std::string RespondeComando(std::string_view comando);
  std::string ComandoComChecksum(std::string_view corpo);
  std::string Modo(BicoSimulado& bico, char letra);
  // The preset is taken, or refused while refusals are queued.
  std::string AceitaPreset(BicoSimulado& bico, std::string_view corpo, const std::string& resposta);
  std::string TrocaPreco(std::string_view corpo);
  std::string RespondeCartao(std::string_view corpo);
  std::string Abastecimento(int layout) const;
  std::string Status() const;
  std::string ValoresAndamento() const;
  std::string RegistroCartao(std::size_t indice) const;
  std::size_t CartoesGuardados() const;
  // The two characters after "?F" that the card was stored with (permission
  // and control), the type of its list record.
  static std::string CodigoControle(const CartaoSimulado& cartao);
  BicoSimulado* Procura(std::string_view codigo);
  const BicoSimulado* Procura(std::string_view codigo) const;

  std::string ExecutaAbastecimento(const std::vector<std::string>& partes);
  std::string ExecutaBico(const std::vector<std::string>& partes);
  std::string ExecutaCartao(const std::vector<std::string>& partes);
  std::string Mostra() const;

  mutable std::mutex mutex_;
  Modelo modelo_;
  std::vector<BicoSimulado> bicos_;
  std::vector<RegistroSimulado> memoria_;
  std::size_t ponteiro_ = 0;
  std::int64_t proximoRegistro_ = 1;  // four digits: after 9999 comes 0
  bool formatoCurto_ = false;         // "&A" answered in the CBC04's 34-character form
  bool valoresSeparados_ = false;     // "&V" answered with one frame per delivering nozzle
  std::vector<CartaoSimulado> cartoes_;  // slot i + 1; slot 0 is never used
  std::deque<std::pair<std::string, std::string>> leituras_;  // card, reader
  std::string relogio_;
  // The controller's own clock once "&H" set it: that day, hour and minute
  // with its seconds at 0 at the host instant of the frame; it runs on from
  // there. Fuelings are stamped with it (to the minute).
  std::optional<std::pair<std::time_t, std::time_t>> acertoRelogio_;  // (clock set to, host time then)
  std::tm AgoraDoControlador() const;
  int recusasPreset_ = 0;  // preset frames still to refuse
  int recusasPreco_ = 0;  // "&U" frames still to refuse, any nozzle
  std::map<std::string, int> recusasPorBico_;  // "&U" frames still to refuse, per nozzle
  bool nivel2QuatroDigitos_ = false;  // level 2 taken in the four-digit form, as before
};

}  // namespace korvane::simulador
