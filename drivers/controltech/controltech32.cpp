/*
 * Turns each call of the driver into a call of one library export and hands back the library's
 * Int32 unchanged, so judging success is left to the caller. A call goes through Funcao, which
 * asks Endereco for the address only while its pointer is still null. The mutex and owner pointer
 * below are shared by every binding in the process, so TomaLigacao has to come before a binding's
 * first export call.
 */
#include "drivers/controltech/controltech32.hpp"

#include <mutex>
#include <stdexcept>

#include "platform/paths.hpp"

namespace korvane {

using controltech32::Int32;

std::filesystem::path TControlTech32::Caminho() {
  return platform::MapWindowsPath("C:\\KORVANE\\INTERFACE\\ControlTech32.so");
}

namespace {

// Guards donoLigacao only; calls into the library run without it.
std::mutex mutexLigacao;
// Null while no binding holds the link.
const TControlTech32* donoLigacao = nullptr;

}  // namespace

TControlTech32::~TControlTech32() {
  const std::lock_guard trava(mutexLigacao);
  // A refused binding is destroyed too, and must not release the link another one holds.
  if (donoLigacao == this) donoLigacao = nullptr;
}

bool TControlTech32::TomaLigacao() {
  const std::lock_guard trava(mutexLigacao);
  // The owner may ask again and still gets true, so connecting again works.
  if (donoLigacao != nullptr && donoLigacao != this) return false;
  donoLigacao = this;
  return true;
}

void* TControlTech32::Endereco(const char* nome) {
  {
    // The inner block frees the mutex before the library is opened. With no owner yet, the call
    // passes.
    const std::lock_guard trava(mutexLigacao);
    if (donoLigacao != nullptr && donoLigacao != this)
      throw std::runtime_error(std::string("Função ") + nome +
                               " não chamada: a biblioteca ControlTech32 serve outro concentrador neste processo");
  }
  if (!biblioteca_) {
    const std::filesystem::path caminho = Caminho();
    std::string erro;
    biblioteca_ = BibliotecaFornecedor::Abre(caminho, &erro);
    if (!biblioteca_)
      throw std::runtime_error("Não foi possível carregar a biblioteca " + caminho.string() + ": " + erro);
  }
  void* endereco = biblioteca_->Endereco(nome);
  if (endereco == nullptr)
    throw std::runtime_error(std::string("Função ") + nome + " não encontrada na biblioteca " +
                             biblioteca_->Caminho().string());
  return endereco;
}

Int32 TControlTech32::InicializaCom(Int32 porta, const std::string& ip, Int32 portaTcp) {
  return Funcao(inicializaCom_, "InicializaCom")(porta, ip.c_str(), portaTcp);
}

Int32 TControlTech32::GetConfig(Int32 indice1, Int32 indice2,
                                BufferControlTech<controltech32::kTamanhoConfig>& registro) {
  // Funcao runs before Limpo, so a failed binding leaves the buffer's old content. Limpo zeroes 25
  // + 64 = 89 bytes.
  return Funcao(getConfig_, "GetConfig")(indice1, indice2, registro.Limpo());
}

Int32 TControlTech32::GetAbastecimento(BufferControlTech<controltech32::kTamanhoAbastecimento>& registro) {
  return Funcao(getAbastecimento_, "GetAbastecimento")(registro.Limpo());
}

Int32 TControlTech32::ApagaAbastecimento(Int32 registro) {
  return Funcao(apagaAbastecimento_, "ApagaAbastecimento")(registro);
}

Int32 TControlTech32::GetStatusBico(Int32 indice, BufferControlTech<controltech32::kTamanhoStatus>& dados) {
  return Funcao(getStatusBico_, "GetStatusBico")(indice, dados.Limpo());
}

Int32 TControlTech32::GetEncerrantes(Int32 bico, BufferControlTech<controltech32::kTamanhoEncerrantes>& registro) {
  return Funcao(getEncerrantes_, "GetEncerrantes")(bico, registro.Limpo());
}

Int32 TControlTech32::PresetValor(Int32 bico, const std::string& valor) {
  // The pointer from c_str stays valid until the export returns.
  return Funcao(presetValor_, "PresetValor")(bico, valor.c_str());
}

Int32 TControlTech32::AlteraPreco(Int32 bico, const std::string& preco) {
  return Funcao(alteraPreco_, "AlteraPreco")(bico, preco.c_str());
}

Int32 TControlTech32::AutorizaAbastecimento(Int32 bico) {
  return Funcao(autorizaAbastecimento_, "AutorizaAbastecimento")(bico);
}

Int32 TControlTech32::CancelaAutorizacao(Int32 bico) { return Funcao(cancelaAutorizacao_, "CancelaAutorizacao")(bico); }

}  // namespace korvane
