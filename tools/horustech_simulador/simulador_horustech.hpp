#pragma once
// A Horustech controller in memory: nozzles with their prices, totalizers and
// decimal places, the circular fueling memory with its read pointer,
// identification cards and card reads. It answers one frame at a time
// (Responde) and is scripted by text lines (Executa); the links that carry
// the frames, and the link behaviour scripted for them, live elsewhere.
#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/simulador_ligacao/controlador_roteirizado.hpp"

namespace korvane::simulador {

struct BicoHorustech {
  int numero = 0;  // 1..99
  int bomba = 0;   // nozzles of one pump show "#" while another of them delivers
  int decimaisTotal = 2, decimaisVolume = 3, decimaisPreco = 3;
  std::array<std::int64_t, 3> precos{};  // per level, raw digits in decimaisPreco
  std::int64_t encerrante = 0;           // hundredths of a litre
  std::int64_t encerranteValor = 0;      // money totalizer, hundredths
  char estado = 'L';  // its own letter; the status reply may show "#" instead
  std::int64_t valorAndamento = 0;  // hundredths, while delivering
  std::string ultimoModo;           // the two digits of the last "13" accepted
  std::string ultimoPreset;         // parameters of the last "09" or "26" accepted
  bool leitorLigado = true;         // modes "06" and "07"
};

struct AbastecimentoHorustech {
  int registro = 0;  // 0..9999
  int bico = 0;
  int decimaisTotal = 2, decimaisVolume = 3, decimaisPreco = 3;
  std::int64_t total = 0, volume = 0, preco = 0;  // raw digits of the record
  int duracaoSegundos = 0;
  int dia = 1, mes = 1, ano = 2000, hora = 0, minuto = 0, segundo = 0;
  std::int64_t encerranteInicial = 0, encerranteFinal = 0;  // hundredths of a litre
  std::string frentista, cliente;  // 16 characters each
  std::int64_t tanque = 0;         // raw digits; 0 without a gauge
};

class SimuladorHorustech : public ControladorRoteirizado {
 public:
  static constexpr std::size_t kCapacidadeMemoria = 10000;

  explicit SimuladorHorustech(std::size_t capacidadeCartoes = 1000);

  // Frames ">?" + LLLL + LLLL characters + checksum.
  std::vector<std::string> TiraQuadros(std::string& buffer) const override;

  // Views for tests and the "mostra" line.
  std::optional<BicoHorustech> Bico(int numero) const;
  std::size_t Memoria() const override;   // fuelings stored since the start
  std::size_t Ponteiro() const override;  // fuelings taken by increments
  std::map<int, std::string> Cartoes() const;  // slot (from 0) -> card
  std::size_t LeiturasCartao() const;          // card reads not yet acknowledged
  std::string UltimoRelogio() const;           // parameters of the last "0A"

  // Sum of the character codes of texto modulo 256, two upper-case
  // hexadecimal digits; a leading ">" is left out, as the controller does.
  static std::string Checksum(std::string_view texto);

 protected:
  // The reply to one whole frame ">?LLLLII...CC"; empty text means silence
  // (bad checksum, bad length, unknown index).
  std::string RespondeQuadro(std::string_view quadro) override;
  // The control lines of this family ("abastecimento 1 10,5 5,49", ...);
  // "ajuda" lists them all.
  std::string ExecutaComando(const std::vector<std::string>& partes, std::string_view linha) override;

 private:
  struct LeituraCartao {
    std::string cartao;  // 16 characters
    std::string leitor;  // 2 characters: a nozzle under the reader
    int campo = 1;       // 1..4: which of the four nozzle fields carries it
    int dia = 1, mes = 1, hora = 0, minuto = 0;
  };

  std::string RespondeIndice(const std::string& indice, std::string_view parametros);
  std::string Status() const;
  // The nozzle's own letter, or "#" while another nozzle of its pump delivers.
  char LetraStatus(const BicoHorustech& bico) const;
  std::string RegistroAbastecimento() const;
  std::string Incremento();
  std::string Modo(BicoHorustech& bico, std::string_view modo);
  std::string CadastraCartao(std::string_view parametros);
  std::string ApagaCartao(std::string_view parametros);
  std::string ListaCartao(std::string_view parametros) const;
  std::string LeituraPendente() const;
  std::string ConfirmaLeitura();
  // Stores a card in a slot with the control:name its list line shows.
  // Field 7 of its list line shows campo7, or the card when none.
  void GuardaCartao(int posicao, const std::string& cartao, const std::string& rotulo,
                    std::optional<std::string> campo7 = std::nullopt);
  // The lowest card slot without a card, none when the memory is full.
  std::optional<int> PosicaoLivre() const;
  BicoHorustech* Procura(int numero);
  const BicoHorustech* Procura(int numero) const;
  // A nozzle named by two decimal digits in a frame.
  BicoHorustech* ProcuraTexto(std::string_view numero);
  void Guarda(AbastecimentoHorustech abastecimento);

  std::string ExecutaBico(const std::vector<std::string>& partes);
  std::string ExecutaAbastecimento(const std::vector<std::string>& partes);
  std::string ExecutaCartao(const std::vector<std::string>& partes);
  std::string ExecutaEstado(const std::vector<std::string>& partes);
  std::string Mostra() const;

  mutable std::mutex mutex_;
  std::map<int, BicoHorustech> bicos_;
  std::deque<AbastecimentoHorustech> memoria_;  // oldest first, at most kCapacidadeMemoria
  std::size_t ponteiro_ = 0;                   // index in memoria_ of the next fueling to read
  int proximoRegistro_ = 1;                    // after 9999 comes 0
  std::size_t guardados_ = 0;                  // fuelings stored since the start
  std::size_t incrementos_ = 0;                // fuelings taken by increments
  std::size_t capacidadeCartoes_;
  std::map<int, std::string> cartoes_;
  std::map<int, std::string> rotulos_;  // slot -> "control:name" of the list line
  std::map<int, std::string> campos7_;  // slot -> field 7 of the list line, when not the card
  std::deque<LeituraCartao> leituras_;
  int posicaoLeitura_ = 0;  // read log position of the oldest read not acknowledged
  std::string relogio_;
  std::map<std::string, int> recusas_;  // index -> frames still to refuse
  // Frames lost on the link, per index: the request (no effect, no reply)
  // or only its reply (the frame takes effect).
  struct Perda {
    int quadros = 0;
    bool soResposta = false;
  };
  std::map<std::string, Perda> perdas_;
  // The card-list slot whose line always comes cut off: the list breaks there.
  std::optional<int> posicaoQuebrada_;
};

}  // namespace korvane::simulador
