#pragma once
// What the process knows about itself and how it ends itself.
#include <chrono>
#include <memory>
#include <string>
#include <string_view>

namespace korvane {

struct TEXEVersionData {
  std::string CompanyName;
  std::string FileDescription;
  std::string FileVersion;
  std::string ServiceName;
  std::string InternalName;
  std::string LegalCopyright;
  std::string LegalTrademarks;
  std::string OriginalFileName;
  std::string ProductName;
  std::string ProductVersion;
  std::string Comments;
  std::string PrivateBuild;
  std::string SpecialBuild;
};

enum class TipoControleMensagem { tpWindows, tpSistema, tpTouch, tpTimeTouch };

class TAplicacao {
 public:
  int CodigoRegistroSistema = 0;
  TEXEVersionData AppDef;
  TipoControleMensagem ControleMensagem = TipoControleMensagem::tpWindows;
  bool UsaCodigoClienteNovo = false;
};

// The one application record of the process; none until InicializacaoVariaveis.
extern std::unique_ptr<TAplicacao> Aplicacao;

void InicializacaoVariaveis();
// Reads the version block of a file (empty: the running executable) into Aplicacao->AppDef.
void GetEXEVersionData(std::string_view arquivo = "");
// The executable's file name up to its first ".".
std::string NomeAplicativo();

// Logs "Reinicia Processo!" (written at once), kills every other service
// instance of that executable file name (empty: this one's; case-sensitive;
// a process run in another mode, such as the configurator, is left alone) and
// then ends this process with a failure status, so that systemd starts the
// service again. A service whose start has not completed first waits until
// it has lived kVidaMinimaPartidaFalha (a stop request ends the wait and the
// process, with success), so a broken station is not restarted every second.
// Returns only when this process does not match the name (a name other than
// its own); with an empty name it never returns.
void ApagaProcessos(std::string_view nomeExecutavel = "");

inline constexpr std::chrono::seconds kVidaMinimaPartidaFalha{20};

// The service's start went through: later restarts need no wait.
void MarcaPartidaConcluida();

// Name of the running service whose command line holds exe; empty when none.
std::string GetServiceNameByExe(std::string_view exe);

// Interactive hand-over to the external updater; nothing in the system calls it.
void AtualizaExe(std::string_view caminho, std::string_view endereco);

}  // namespace korvane
