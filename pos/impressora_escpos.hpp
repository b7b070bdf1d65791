#pragma once
// The POS receipt printer component: ESC/POS commands to a serial port, a
// network printer, a file or the system print queue.
//
// Design: the document is turned into bytes first (pos/comandos_escpos,
// pos/tags_escpos: Epson commands, with the per-model differences in one
// table), then written through a platform::PortaImpressora chosen by the
// port text (platform/porta_impressora). Every connect, write and status
// read on the port is bounded by a time-out, so a printer that is off or
// unplugged fails the print with an error naming the port instead of
// holding the caller.
//
// Port texts (ClassificaPorta; prefixes in any letter case):
//   "COMn"                 serial: ${KORVANE_HOME}/dev/COMn when it exists, else /dev/ttyS(n-1)
//   "/dev/tty*", "/dev/pts/*"   serial device; termios raw 8N1 at Baud()
//   "TCP:host[:port]"      network printer (port 9100 when omitted)
//   "host:port", "[v6]:port"    network printer
//   "RAW:name"             system queue: `lp -d name -o raw`, run with an argument
//                          vector, the document on its input ("RAW:" alone: Nenhum)
//   another text with '/' or '\' ("/dev/usb/lp0", "C:\KORVANE\cupom.prn" mapped
//   under KORVANE_HOME), or a name ending in ".txt"/".prn": a file, appended
//   (a device under /dev/ is never created)
//   "" or anything else    Nenhum: nothing to print to (Ativar fails)
//
// Tags, unless IgnorarTags (then they are printed as text), anywhere in a
// line; the alignment ones belong at its start:
//   "</ce>" centre   "</ae>" left   "</ad>" right
//   "<n>" ... "</n>" bold        "<e>" ... "</e>" double width
//   "<a>" ... "</a>" double height   "<s>" ... "</s>" underline
//   "</linha_simples>" a line of '-'   "</linha_dupla>" a line of '=' (Colunas() long)
//   "</corte_total>" / "</corte_parcial>" cut here   "</pular_linhas>" LinhasEntreCupons feeds
//   "</zera>" printer reset (ESC @)
//   "<code128>data</code128>" a Code 128 barcode (code set B)
// Alignment, bold, double size and underline hold for their line only: every
// line starts left-aligned in the normal font.
// A document is: ESC @, the code page (ESC t), the line spacing (ESC 3 n when
// EspacoEntreLinhas is not 0), the stored logo when asked and not ignored,
// the lines, LinhasEntreCupons feeds, and the partial cut when asked and
// CortaPapel is on. Text is converted from UTF-8 to PaginaCodigo; a
// character the code page lacks prints as '?', control bytes are dropped.
// Status: DLE EOT 1, 2 and 4 (every model); each answer awaited TempoLimite.
// A document on a port that can answer (network, serial) counts as printed
// only when the printer answers DLE EOT 1 sent after its last byte, within
// TempoLimite or, for a late answer, a second wait kFatorSegundaEspera times
// as long; without an answer it fails as "sent, not confirmed". A file or
// queue port cannot confirm: the log says so.
// Models: Epson's commands, except Bematech (cut ESC w / ESC m, barcode
// without "{B"), Daruma (cut ESC m, barcode ESC b, logo FS p), ZJiang (cut GS V 66 0,
// logo FS p) and CustomPos (cut ESC i / ESC m, logo FS p KeyCode1 KeyCode2).
// Writes: LinhasBuffer > 0 sends that many lines at a time.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/impressora_pos.hpp"

namespace korvane {

namespace platform {
class PortaImpressora;
}

// What a port text names (classified from the text alone, nothing opened).
enum class TipoDispositivo { Nenhum, Serial, Tcp, Arquivo, Raw };
TipoDispositivo ClassificaPorta(const std::string& porta);

// Printer status members, in this declared order.
enum class StatusImpressora {
  Erro,
  ApenasEscrita,
  PoucoPapel,
  SemPapel,
  GavetaAberta,
  Imprimindo,
  OffLine,
  TampaAberta,
  ErroLeitura,
  Slip,
  MICR,
  AguardandoSlip,
  TOF,
  BOF
};
using ConjuntoStatus = std::set<StatusImpressora>;  // iterates in declared order
const char* NomeStatus(StatusImpressora s);         // "stErro", "stSemPapel", ... (the log names)

struct ConfigLogo {
  bool IgnorarLogo = false;
  int KeyCode1 = 32;
  int KeyCode2 = 32;
};

class ImpressoraEscPos : public ImpressoraPos {
 public:
  // Defaults: model EscBematech (what an unknown or empty model name gives),
  // port "", baud 9600, inactive.
  ImpressoraEscPos();
  ~ImpressoraEscPos() override;  // closes the port
  ImpressoraEscPos(const ImpressoraEscPos&) = delete;
  ImpressoraEscPos& operator=(const ImpressoraEscPos&) = delete;

  // Plain settings (set before Ativar).
  ModeloImpressoraPos Modelo() const override;
  void DefineModelo(ModeloImpressoraPos m);
  std::string Porta() const override;
  void DefinePorta(std::string porta);
  TipoDispositivo TipoDispositivoPorta() const;  // ClassificaPorta(Porta())
  int Baud() const;
  // Throws std::invalid_argument outside 50..4000000, value unchanged.
  void DefineBaud(int baud);
  bool CortaPapel = true;
  int LinhasEntreCupons = 21;
  int LinhasBuffer = 0;
  std::uint8_t EspacoEntreLinhas = 0;  // callers store value % 256; 0 keeps the printer's default
  int ColunasFonteNormal = 48;
  bool ControlePorta = false;  // serial: DTR and RTS kept raised while the port is open
  bool IgnorarTags = false;
  std::string ArqLOG;  // the component writes its own log lines there (append)
  ConfigLogo Logo;
  std::string PaginaCodigo = "CP850";  // iconv name of the printer's code page
  int Colunas() const override;         // ColunasFonteNormal while the normal font is in use
  // Longest wait to connect, for the port to take more bytes, or for each
  // status answer.
  std::chrono::milliseconds TempoLimite{3000};

  // Opens the port; throws std::runtime_error (with the port and the reason)
  // when it cannot be reached within a bounded time-out.
  void Ativar() override;
  void Desativar() override;  // closes; never throws
  bool Ativo() const;
  // Asks the printer (DLE EOT 1, 2 and 4); a printer that does not answer in
  // time, or a port that cannot answer (file, queue), gives {ErroLeitura}.
  // Activates the port when inactive.
  ConjuntoStatus LerStatusImpressora(int tentativas = 1);
  // Activates when inactive; throws std::runtime_error on a write failure
  // or when a printer that can answer does not confirm the document.
  void ImprimirDocumento(const std::vector<std::string>& linhas, bool logo,
                         bool cortaPapel) override;

 private:
  void Registra(const std::string& texto) const;
  // Sends DLE EOT consulta and waits TempoLimite for a status answer;
  // nothing when none came. Port failures throw.
  std::optional<std::uint8_t> ConsultaStatus(std::uint8_t consulta);
  // A status answer within espera; nothing when none came.
  std::optional<std::uint8_t> EsperaStatus(std::chrono::milliseconds espera);
  // DLE EOT 1 after a document: its answer awaited TempoLimite, then
  // kFatorSegundaEspera times longer.
  bool ConfirmaRecebimento();
  static constexpr int kFatorSegundaEspera = 3;

  ModeloImpressoraPos modelo_ = ModeloImpressoraPos::EscBematech;
  std::string porta_;
  int baud_ = 9600;
  std::unique_ptr<platform::PortaImpressora> conexao_;
};

}  // namespace korvane
