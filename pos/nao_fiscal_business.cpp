/*
 * Prints a free text on the receipt printer, or saves it as a report file when the parameter
 * SEM_IMPRESSAO is present. ImprimeTexto drives the work: it activates the device, asks its
 * status, adds the header and date line to its own copy of the text, then prints that once or
 * twice. A failure to activate or to print a copy becomes a log line and a false result. The
 * report writer throws instead, and ImprimeTexto answers that by going on to the printer.
 */
#include "pos/nao_fiscal_business.hpp"

#include <fcntl.h>

#include <cerrno>
#include <cstdio>
#include <exception>

#include "core/data_hora.hpp"
#include "core/impressora_pos.hpp"
#include "core/log.hpp"
#include "core/parametros.hpp"
#include "core/textos.hpp"
#include "data/empresa_dao.hpp"
#include "platform/descritor.hpp"
#include "platform/file_write.hpp"
#include "platform/paths.hpp"
#include "pos/configuracao_nao_fiscal_dao.hpp"
#include "pos/ini_pista.hpp"

namespace korvane {
namespace {

// Leaves the printer inactive however the printing ends.
class DesativaAoSair {
 public:
  explicit DesativaAoSair(ImpressoraEscPos& impressora) : impressora_(impressora) {}
  ~DesativaAoSair() { impressora_.Desativar(); }
  DesativaAoSair(const DesativaAoSair&) = delete;
  DesativaAoSair& operator=(const DesativaAoSair&) = delete;

 private:
  ImpressoraEscPos& impressora_;
};

// Only these three states stop a print. ErroLeitura does not, so a file or queue port, which
// cannot answer a status query, still gets its document.
bool ImpedeImpressao(const ConjuntoStatus& status) {
  return status.contains(StatusImpressora::SemPapel) || status.contains(StatusImpressora::OffLine) ||
         status.contains(StatusImpressora::TampaAberta);
}

// The message of the exception being handled.
std::string MensagemExcecaoAtual() {
  // The bare throw needs an exception in flight: call this only from inside a catch block, since
  // anywhere else it ends the process through std::terminate.
  try {
    throw;
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "erro desconhecido";
  }
}

// "yyyy_mm_dd-hhnnzzz"
std::string CarimboRelatorio(const TDateTime& agora) {
  const PartesDataHora p = agora.Partes();
  char texto[32];
  // Milliseconds follow the minute directly, without seconds: 5 March 2024, 14:07:09.042 gives
  // "2024_03_05-1407042".
  std::snprintf(texto, sizeof texto, "%04d_%02d_%02d-%02d%02d%03d", p.ano, p.mes, p.dia, p.hora, p.minuto,
                p.milissegundo);
  return texto;
}

}  // namespace

std::filesystem::path PastaRelatorios() { return platform::MapWindowsPath("C:\\Korvane\\Relatorios"); }

std::filesystem::path GravaRelatorioGerencial(const std::vector<std::string>& linhas) {
  const std::filesystem::path pasta = PastaRelatorios();
  std::filesystem::create_directories(pasta);
  std::string conteudo;
  for (const auto& linha : linhas) conteudo += linha + "\n";

  // Two reports in the same minute and millisecond get different names:
  // a report is never written over another one.
  const std::string base = "RelatorioGerencial_" + CarimboRelatorio(TDateTime::Agora());
  for (int numero = 1; numero <= 1000; ++numero) {
    const std::filesystem::path arquivo =
        pasta / (base + (numero == 1 ? std::string() : "_" + std::to_string(numero)) + ".txt");
    // O_EXCL makes the test for a free name and the creation one step, so two processes cannot
    // both take the same file.
    platform::Descritor fd(::open(arquivo.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    if (fd.Valor() < 0) {
      // Only a taken name is worth trying the next number; another error, such as no access, ends
      // the search at once.
      if (errno == EEXIST) continue;
      platform::ThrowWriteError(arquivo, "open", errno);
    }
    platform::RemoveUnlessKept parcial(arquivo);
    platform::WriteAll(fd.Valor(), conteudo, arquivo);
    // close can be the first call to report a failed write, so its result is checked before Keep
    // accepts the file.
    if (fd.Fecha() != 0) platform::ThrowWriteError(arquivo, "close", errno);
    parcial.Keep();
    return arquivo;
  }
  // Reached only when all 1000 candidates, from the bare name to "_1000", are taken.
  platform::ThrowWriteError(pasta / (base + ".txt"), "open", EEXIST);
}

std::vector<std::string> LinhasCabecalhoEmpresa(const TEmpresa& empresa, int W) {
  return {
      CentralizaTexto(empresa.unn_ds_razao_social, W),
      CentralizaTexto(MaiusculasAscii(empresa.unn_ds_logradouro + " Nº " + empresa.unn_cd_numero), W),
      CentralizaTexto(MaiusculasAscii("CEP - " + empresa.unn_ds_cep), W),
      CentralizaTexto(empresa.cid_ds_cidade + " - " + empresa.unn_ds_uf, W),
      // Labels inside their columns, so the line is W wide: "CNPJ:" and the
      // number in 1 to 25, "IE:" and the unmasked number right-aligned after.
      AlinhaEsquerda("CNPJ:" + empresa.unn_ds_cnpj, 25) +
          AlinhaDireita("IE:" + RetiraMascara(empresa.unn_ds_inscricao_estadual), " ", W - 25),
  };
}

// The configuration is read through vConexao, so vConexao must stay declared before it in the
// class. The configuration must also exist before the body runs, which asks it for a device when
// the caller gave none.
TNaoFiscalBusiness::TNaoFiscalBusiness(Conexao& pConexao, std::unique_ptr<ImpressoraEscPos> pDevice)
    : vConexao(pConexao),
      vDevice(std::move(pDevice)),
      vConfiguracaoNaoFiscal(TConfigPistaNaoFiscalDao(vConexao, false).Read()) {
  if (!vDevice) vDevice = vConfiguracaoNaoFiscal->getDevice();
  vEmpresa = TEmpresaDao(vConexao, false).Read(Variante(0));
}

TNaoFiscalBusiness::~TNaoFiscalBusiness() = default;

bool TNaoFiscalBusiness::ImprimeTexto(const std::vector<std::string>& pTexto, bool pRepete, bool pCabecalho,
                                      bool pCabecalhoRodapeTef) {
  if (ExisteParametro("SEM_IMPRESSAO")) {
    try {
      GravaRelatorioGerencial(pTexto);
      return false;
    } catch (...) {
      // The text still reaches the printer; the log tells why no file was written.
      EscreveLog("Erro ao gravar relatorio SEM_IMPRESSAO - " + MensagemExcecaoAtual());
    }
  }

  bool resultado = true;
  std::vector<std::string> linhas = pTexto;
  // Declared before the first activation so that each return below, and an exception too, closes
  // the port.
  DesativaAoSair desativa(*vDevice);

  // Drops a connection the caller may have left open, so Ativar starts from a closed port.
  vDevice->Desativar();
  try {
    vDevice->Ativar();
  } catch (...) {
    vDevice->Desativar();
    EscreveLog("Erro ao ativar Não fiscal" + MensagemExcecaoAtual());
    return false;
  }

  const ConjuntoStatus status = vDevice->LerStatusImpressora(1);
  if (ImpedeImpressao(status)) {
    for (const StatusImpressora s : status) EscreveLog(std::string("Status: ") + NomeStatus(s));
    return false;
  }

  const int W = vDevice->Colunas();
  if (pCabecalho && pCabecalhoRodapeTef) {
    const std::vector<std::string> cabecalho = LinhasCabecalhoEmpresa(*vEmpresa, W);
    linhas.insert(linhas.begin(), cabecalho.begin(), cabecalho.end());
  }
  // The date line is added once, before the loop, so both copies carry the same time.
  if (vConfiguracaoNaoFiscal->IMPRIME_DATA_HORA_REL_GERENCIAL == "SIM" && pCabecalhoRodapeTef) {
    const TDateTime agora = TDateTime::Agora();
    linhas.emplace_back();
    linhas.push_back(CentralizaTexto("Data:" + agora.TextoData() + " - Hora:" + agora.TextoHora(), W));
  }

  const std::string site = SitePdv();
  const int vias = pRepete ? 2 : 1;
  for (int via = 1; via <= vias; ++via) {
    // Each copy has its own try: if the first fails the second is still attempted, and one failure
    // is enough to return false.
    try {
      CriaDanfeEscPos(*vDevice, site)->ImprimirRelatorio(linhas, 1, true, true);
    } catch (...) {
      EscreveLog("Erro ao imprimir " + std::to_string(via) + "º via Não fiscal" + MensagemExcecaoAtual());
      resultado = false;
    }
  }
  return resultado;
}

}  // namespace korvane
