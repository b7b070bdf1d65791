// Download, verification and replacement of the running executable.
#include "service/baixar_atualizacao.hpp"

#include <atomic>
#include <stdexcept>
#include <string>

#include "core/aplicacao.hpp"
#include "core/log.hpp"
#include "core/texto_externo.hpp"
#include "core/parametros.hpp"
#include "core/pedido_reinicio.hpp"
#include "platform/ascii.hpp"
#include "platform/http_client.hpp"
#include "platform/paths.hpp"
#include "platform/type_name.hpp"
#include "service/assinatura_atualizacao.hpp"
#include "service/manifesto_atualizacao.hpp"
#include "service/sistema_gerenciamento.hpp"
#include "service/substitui_executavel.hpp"
#include "service/versao.hpp"
#include "service/versao_programa_comparacao.hpp"

namespace korvane {
namespace {

namespace http = platform::http;

std::atomic<std::size_t> gTamanhoMaximo{0};

// The release is not installed; the message says why. A release refused
// for what it is (definitiva) is not fetched again until its row changes;
// one that could not be fetched is tried again at the next check.
class AtualizacaoRecusada : public std::runtime_error {
 public:
  explicit AtualizacaoRecusada(const std::string& motivo, bool definitiva = true)
      : std::runtime_error(motivo), definitiva_(definitiva) {}
  bool Definitiva() const { return definitiva_; }

 private:
  bool definitiva_;
};

constexpr std::string_view kRecusada = "SistemaGerenciamento - BaixarAtualizacao - Recusada: ";
constexpr std::size_t kTamanhoMaximoAssinatura = 4096;
constexpr std::chrono::seconds kTempoMaximoAssinatura{5};

std::size_t TamanhoMaximo() {
  const std::size_t teste = gTamanhoMaximo.load();
  return teste != 0 ? teste : kTamanhoMaximoAtualizacao;
}

bool EhHttps(std::string_view url) {
  constexpr std::string_view esquema = "https://";
  return url.size() > esquema.size() && platform::EqualsIgnoringCaseAscii(url.substr(0, esquema.size()), esquema);
}

// The link of the program's row, else the base URL of Ip.ini with the
// executable's name; empty when neither is set.
std::string EnderecoDownload(std::string link, const std::string& nomeExecutavel) {
  if (!link.empty()) return link;
  std::string base = LeIniServidor("URL_ATUALIZACAO", "", true);
  if (base.empty()) return {};
  if (base.back() != '/') base += '/';
  return base + nomeExecutavel;
}

// Redirects are not followed: only the very address asked for may answer.
std::string Baixa(const std::string& url, const std::string& arquivoCA, std::size_t limite,
                  std::chrono::milliseconds tempo) {
  http::Request pedido;
  pedido.method = http::Method::Get;
  pedido.url = url;
  pedido.caFile = arquivoCA;
  pedido.maxBodyBytes = limite;
  pedido.timeout = tempo;
  http::Response resposta;
  try {
    resposta = http::Execute(pedido);
  } catch (const http::TransportError& erro) {
    throw AtualizacaoRecusada(erro.what(), erro.kind() == http::TransportError::Kind::Refused);
  }
  if (resposta.status != 200) {
    throw AtualizacaoRecusada("resposta HTTP " + std::to_string(resposta.status) + " de " + url, false);
  }
  return std::move(resposta.body);
}

}  // namespace

void DefineTamanhoMaximoAtualizacaoParaTestes(std::size_t bytes) { gTamanhoMaximo.store(bytes); }

void TSistemaGerenciamento::DefineExecutavel(std::filesystem::path caminho) { FExecutavel = std::move(caminho); }

void TSistemaGerenciamento::DefineAutoridadesDownload(std::string arquivoCA) {
  FAutoridadesDownload = std::move(arquivoCA);
}

bool TSistemaGerenciamento::BaixarAtualizacao() {
  try {
    const std::filesystem::path executavel = FExecutavel.empty() ? platform::ExecutablePath() : FExecutavel;
    const std::string& programa = Aplicacao->AppDef.InternalName;
    const std::string oferecida = SistemaVersaoBuscaDado(programa, TTipoVersao::Versao).Texto();
    const std::string url =
        EnderecoDownload(SistemaVersaoBuscaDado(programa, TTipoVersao::Link).Texto(), executavel.filename().string());
    EscreveLog("SistemaGerenciamento - BaixarAtualizacao: " + TextoExterno(url));
    if (url.empty()) {
      throw AtualizacaoRecusada("sem link em sistema_versao e sem URL_ATUALIZACAO em Ip.ini, nada a baixar");
    }
    if (!EhHttps(url)) throw AtualizacaoRecusada("o endereço não é HTTPS: " + TextoExterno(url));

    // The key first: without it nothing downloaded could be trusted.
    const auto chave =
        ChavePublicaAtualizacao::Carrega(platform::MapWindowsPath("C:\\Korvane\\Conf\\atualizacao_publica.pem"));
    // The signed manifest names the version of these very bytes: an older
    // release, or the running one, cannot pass for the version offered.
    const std::string manifesto =
        Baixa(url + ".manifesto", FAutoridadesDownload, kTamanhoMaximoManifesto, kTempoMaximoAssinatura);
    const std::string assinatura = Baixa(url + ".manifesto.sig", FAutoridadesDownload, kTamanhoMaximoAssinatura,
                                         kTempoMaximoAssinatura);
    if (assinatura.size() != kTamanhoAssinaturaEd25519) {
      throw AtualizacaoRecusada("assinatura com " + std::to_string(assinatura.size()) + " bytes em " + url +
                                ".manifesto.sig, esperados " + std::to_string(kTamanhoAssinaturaEd25519));
    }
    if (!chave.Confere(manifesto, assinatura)) {
      throw AtualizacaoRecusada("a assinatura não confere com o manifesto de " + url);
    }
    const std::optional<ManifestoAtualizacao> dados = LeManifestoAtualizacao(manifesto);
    if (!dados) throw AtualizacaoRecusada("manifesto inválido em " + url + ".manifesto");
    if (dados->programa != programa) {
      throw AtualizacaoRecusada("manifesto de outro programa: " + TextoExterno(dados->programa));
    }
    if (PartesVersao(dados->versao) != PartesVersao(oferecida)) {
      throw AtualizacaoRecusada("o manifesto é da versão " + dados->versao + ", oferecida " +
                                TextoExterno(oferecida));
    }
    if (!VersaoMaisNova(dados->versao, VersaoPrograma)) {
      throw AtualizacaoRecusada("a versão " + dados->versao + " não é mais nova que a em uso " +
                                std::string(VersaoPrograma));
    }

    const std::string conteudo = Baixa(url, FAutoridadesDownload, TamanhoMaximo(), kTempoMaximoDownloadAtualizacao);
    EscreveLog("SistemaGerenciamento - BaixarAtualizacao - Concluida");
    if (conteudo.empty()) throw AtualizacaoRecusada("arquivo vazio em " + url);
    const std::string resumo = Sha256Hex(conteudo);
    if (resumo != dados->sha256) throw AtualizacaoRecusada("o arquivo de " + url + " não confere com o manifesto");
    if (resumo == Sha256ArquivoHex(executavel)) {
      throw AtualizacaoRecusada("o arquivo de " + url + " é o próprio programa em uso");
    }

    EscreveLog("SistemaGerenciamento - SubstituirExecutavel - Inicio");
    EscreveLog(CaminhoBackupExecutavel(executavel).string());
    EscreveLog(executavel.string());
    SubstituiExecutavel(executavel, conteudo);
    EscreveLog("SistemaGerenciamento - SubstituirExecutavel - Concluido");
  } catch (const AtualizacaoRecusada& e) {
    EscreveLog(std::string(kRecusada) + e.what());
    return !e.Definitiva();
  } catch (const ChaveAtualizacaoRecusada& e) {
    EscreveLog(std::string(kRecusada) + e.what());
    return true;
  } catch (const std::exception& e) {
    // A replacement that failed halfway would fail again at every start:
    // the running program stays and the next check tries again.
    EscreveLog(platform::TypeName(typeid(e)) + "Erro: " + e.what());
    return true;
  }
  // Only now is the new program in place; the service's restart starts it.
  throw PedidoReinicio("TSistemaGerenciamento.BaixarAtualizacao");
}

}  // namespace korvane
