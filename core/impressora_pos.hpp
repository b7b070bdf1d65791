#pragma once
// The POS receipt printer as the printing services see it, and the two
// factories every printing service shares. The printer itself (ESC/POS bytes
// to a device file, a TCP port or a text file) belongs to the printing
// services; this is only the face they implement.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

// Model numbers of the printer's command dialects.
enum class ModeloImpressoraPos : std::int32_t {
  EscPosEpson = 1,
  EscBematech = 2,
  EscDaruma = 3,
  EscDiebold = 5,
  EscEpsonP2 = 6,
  CustomPos = 7,
  EscZJiang = 9,
};

// The model of a configured name ("EPSON", "BEMAFI32", ...), compared without
// regard to letter case; any other name, the empty one included, is Bematech.
ModeloImpressoraPos ModeloImpressora(std::string_view nome);

class ImpressoraPos {
 public:
  virtual ~ImpressoraPos() = default;

  virtual ModeloImpressoraPos Modelo() const = 0;
  // The port text it was configured with.
  virtual std::string Porta() const = 0;
  // Characters per line with the normal font.
  virtual int Colunas() const = 0;

  virtual void Ativar() = 0;
  virtual void Desativar() = 0;
  // One document: the stored logo first when asked, the lines (formatting
  // tags such as "</ce>" and "<code128>" interpreted), then the paper cut
  // when asked. Throws std::runtime_error when the printer cannot be reached.
  virtual void ImprimirDocumento(const std::vector<std::string>& linhas, bool logo,
                                 bool cortaPapel) = 0;
};

// What the payment lines of a receipt describe.
struct DescricaoPagamentos {
  bool tipo = false;
  bool bandeira = false;
  bool autorizacao = false;
};

struct ConfiguracaoDanfeEscPos {
  bool mostraStatus = false;
  bool imprimeEmUmaLinha = false;
  DescricaoPagamentos descricaoPagamentos;
  bool imprimeNomeFantasia = false;
  int casasDecimaisQuantidade = 2;
  std::string sistema;
  std::string site;  // shown in the receipt footer
};

// The ESC/POS receipt report bound to one printer, which must outlive it.
class DanfeEscPos {
 public:
  DanfeEscPos(ImpressoraPos& impressora, ConfiguracaoDanfeEscPos configuracao);

  ImpressoraPos& PosPrinter() const { return impressora_; }
  const ConfiguracaoDanfeEscPos& Configuracao() const { return configuracao_; }

  // The lines printed vias times (at least once), each copy its own document.
  void ImprimirRelatorio(const std::vector<std::string>& linhas, int vias, bool cortaPapel,
                         bool logo);

 private:
  ImpressoraPos& impressora_;
  ConfiguracaoDanfeEscPos configuracao_;
};

// The receipt report every printing service uses: status shown, items on one
// line, payments by type, card brand and authorisation code, trade name
// printed, 3 decimals for quantities, system "lumaDockPDV" and the given site
// text in the footer.
std::unique_ptr<DanfeEscPos> CriaDanfeEscPos(ImpressoraPos& impressora, std::string_view site);

}  // namespace korvane
