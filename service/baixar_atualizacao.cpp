// Download, verification and replacement of the running executable.
#include "service/baixar_atualizacao.hpp"

#include <atomic>
#include <future>
#include <optional>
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
#include "service/busca_atualizacao.hpp"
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
                  std::chrono::milliseconds tempo, const std::atomic<bool>& cancelar) {
  http::Request pedido;
  pedido.method = http::Method::Get;
  pedido.url = url;
  pedido.caFile = arquivoCA;
  pedido.maxBodyBytes = limite;
  pedido.timeout = tempo;
  pedido.cancel = &cancelar;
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

// What the worker reads for a fetch (the database is the worker's).
struct PedidoAtualizacao {
  std::string programa;
  std::string oferecida;
  std::string url;
  std::filesystem::path executavel;
  std::string autoridades;
};

// Everything that does not touch the running program: the key, the signed
// manifest, the executable and its digest. Runs on a thread of its own.
ResultadoBusca Busca(const PedidoAtualizacao& p, const std::atomic<bool>& cancelar) {
  try {
    if (p.url.empty()) {
      throw AtualizacaoRecusada("sem link em sistema_versao e sem URL_ATUALIZACAO em Ip.ini, nada a baixar");
    }
    if (!EhHttps(p.url)) throw AtualizacaoRecusada("o endereço não é HTTPS: " + TextoExterno(p.url));

    // The key first: without it nothing downloaded could be trusted.
    const auto chave = ChavePublicaAtualizacao::Carrega(platform::MapWindowsPath(kChaveManifestoWindows));
    // The signed manifest names the version of these very bytes: an older
    // release, or the running one, cannot pass for the version offered.
    const std::string manifesto =
        Baixa(p.url + ".manifesto", p.autoridades, kTamanhoMaximoManifesto, kTempoMaximoAssinatura, cancelar);
    const std::string assinatura = Baixa(p.url + ".manifesto.sig", p.autoridades, kTamanhoMaximoAssinatura,
                                         kTempoMaximoAssinatura, cancelar);
    if (assinatura.size() != kTamanhoAssinaturaEd25519) {
      throw AtualizacaoRecusada("assinatura com " + std::to_string(assinatura.size()) + " bytes em " + p.url +
                                ".manifesto.sig, esperados " + std::to_string(kTamanhoAssinaturaEd25519));
    }
    if (!chave.Confere(MensagemAssinadaManifesto(manifesto), assinatura)) {
      throw AtualizacaoRecusada("a assinatura não confere com o manifesto de " + p.url);
    }
    const std::optional<ManifestoAtualizacao> dados = LeManifestoAtualizacao(manifesto);
    if (!dados) throw AtualizacaoRecusada("manifesto inválido em " + p.url + ".manifesto");
    if (dados->programa != p.programa) {
      throw AtualizacaoRecusada("manifesto de outro programa: " + TextoExterno(dados->programa));
    }
    // Written exactly as offered: two texts never name one version.
    if (dados->versao != p.oferecida) {
      throw AtualizacaoRecusada("o manifesto é da versão " + dados->versao + ", oferecida " +
                                TextoExterno(p.oferecida));
    }
    if (!VersaoMaisNova(dados->versao, VersaoPrograma)) {
      throw AtualizacaoRecusada("a versão " + dados->versao + " não é mais nova que a em uso " +
                                std::string(VersaoPrograma));
    }

    std::string conteudo =
        Baixa(p.url, p.autoridades, TamanhoMaximo(), kTempoMaximoDownloadAtualizacao, cancelar);
    EscreveLog("SistemaGerenciamento - BaixarAtualizacao - Concluida");
    if (conteudo.empty()) throw AtualizacaoRecusada("arquivo vazio em " + p.url);
    const std::string resumo = Sha256Hex(conteudo);
    if (resumo != dados->sha256) throw AtualizacaoRecusada("o arquivo de " + p.url + " não confere com o manifesto");
    if (resumo == Sha256ArquivoHex(p.executavel)) {
      throw AtualizacaoRecusada("o arquivo de " + p.url + " é o próprio programa em uso");
    }
    return {std::move(conteudo), {}, false};
  } catch (const AtualizacaoRecusada& e) {
    return {std::nullopt, std::string(kRecusada) + e.what(), e.Definitiva()};
  } catch (const ChaveAtualizacaoRecusada& e) {
    return {std::nullopt, std::string(kRecusada) + e.what(), false};
  } catch (const std::exception& e) {
    return {std::nullopt, platform::TypeName(typeid(e)) + "Erro: " + e.what(), false};
  }
}

}  // namespace

TSistemaGerenciamento::~TSistemaGerenciamento() = default;

void DefineTamanhoMaximoAtualizacaoParaTestes(std::size_t bytes) { gTamanhoMaximo.store(bytes); }

void TSistemaGerenciamento::DefineExecutavel(std::filesystem::path caminho) { FExecutavel = std::move(caminho); }

void TSistemaGerenciamento::DefineAutoridadesDownload(std::string arquivoCA) {
  FAutoridadesDownload = std::move(arquivoCA);
}

bool TSistemaGerenciamento::AtualizacaoEmAndamento() const { return FBusca != nullptr; }

void TSistemaGerenciamento::BaixarAtualizacao(const std::string& linha) {
  if (FBusca) return;
  PedidoAtualizacao pedido;
  pedido.executavel = FExecutavel.empty() ? platform::ExecutablePath() : FExecutavel;
  pedido.programa = Aplicacao->AppDef.InternalName;
  pedido.oferecida = SistemaVersaoBuscaDado(pedido.programa, TTipoVersao::Versao).Texto();
  pedido.url = EnderecoDownload(SistemaVersaoBuscaDado(pedido.programa, TTipoVersao::Link).Texto(),
                                pedido.executavel.filename().string());
  pedido.autoridades = FAutoridadesDownload;
  EscreveLog("SistemaGerenciamento - BaixarAtualizacao: " + TextoExterno(pedido.url));
  auto busca = std::make_unique<BuscaAtualizacao>();
  busca->linha = linha;
  busca->executavel = pedido.executavel;
  busca->resultado = std::async(std::launch::async, [pedido = std::move(pedido), cancelar = &busca->cancelar] {
    return Busca(pedido, *cancelar);
  });
  FBusca = std::move(busca);
}

void TSistemaGerenciamento::ConcluiAtualizacaoPendente(bool esperar) {
  if (!FBusca) return;
  if (!esperar && FBusca->resultado.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
  const std::unique_ptr<BuscaAtualizacao> busca = std::move(FBusca);
  ResultadoBusca resultado = busca->resultado.get();
  if (!resultado.conteudo) {
    EscreveLog(resultado.motivo);
    // A release refused for what it is is not fetched again until its row changes.
    if (resultado.definitiva) FVersaoRecusada = busca->linha;
    return;
  }
  try {
    EscreveLog("SistemaGerenciamento - SubstituirExecutavel - Inicio");
    EscreveLog(CaminhoBackupExecutavel(busca->executavel).string());
    EscreveLog(busca->executavel.string());
    SubstituiExecutavel(busca->executavel, *resultado.conteudo);
    EscreveLog("SistemaGerenciamento - SubstituirExecutavel - Concluido");
  } catch (const std::exception& e) {
    // A replacement that failed halfway would fail again at every start:
    // the running program stays and the next check tries again.
    EscreveLog(platform::TypeName(typeid(e)) + "Erro: " + e.what());
    return;
  }
  // Only now is the new program in place; the service's restart starts it.
  throw PedidoReinicio("TSistemaGerenciamento.BaixarAtualizacao");
}

}  // namespace korvane
