#pragma once
// The one interface through which the reading cycle and the configurator talk
// to a forecourt controller, whatever its family.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/data_hora.hpp"
#include "core/numeros.hpp"
#include "forecourt/bico.hpp"

namespace korvane {

class TAbastecimento;

// A fueling record that passed the frame checks but holds a field that does
// not convert. Registro() is the whole record as it may be stored and logged
// (valid UTF-8, control bytes shown), so the cycle can keep it as a rejected
// fueling when it never converts.
class ErroRegistroAbastecimento : public ErroConversao {
 public:
  // numero: the record's register when the controller names it apart from
  // the record, so keeping the record also moves the cycle past it.
  ErroRegistroAbastecimento(const std::string& mensagem, std::string registro,
                            std::optional<std::int32_t> numero = std::nullopt)
      : ErroConversao(mensagem), registro_(std::move(registro)), numero_(numero) {}
  const std::string& Registro() const { return registro_; }
  std::optional<std::int32_t> NumeroRegistro() const { return numero_; }

 private:
  std::string registro_;
  std::optional<std::int32_t> numero_;
};

// The controller's card list could not be read to its end: what was read
// says nothing about the cards after it, so nothing may be judged absent.
class ErroListaCartoes : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// ListaBicos (forecourt/bico.hpp): the controller's active nozzles. The
// controller record owns the list; its driver reads and updates the same list
// (never a copy).

enum class TEquipamentoProtocolo { Serial, TCP };
enum class TModeloEquipamento { SEMMODELO, HORUSTECH, CBC, VWTECH, EZTECH, WAYNEFUSION };
enum class TTipoStringFull { SEMIDENTIFICACAO, UMCARTAO, DOISCARTOES };
enum class TNivelPreco { PRECO_A, PRECO_B, PRECO_C };
enum class TEquipamentoModoBomba {
  Libera,
  Bloqueia,
  ParaAbastecimento,
  AutorizaUnicoAbastecimento,
  DesabilitarSensor,
  HabilitarSensor
};
enum class TRetornoCadastroCartao { Cadastrado, NaoCadastrado, CartaoJaExistente };
enum class TIdentificadorPreset { Frentista, Cliente, Hodometro };
enum class TTipoPreset { Dinheiro, Volume };
// Identificado: PresetIdentificado, either kind; Dinheiro: Preset, an amount
// of money only; Nenhuma: the family carries out no preset.
enum class TFormaPreset { Identificado, Dinheiro, Nenhuma };

struct retornoTotaisBico {
  std::string BicDsCodigoConcentrador;  // at most 2 characters
  double Preco = 0;
  double Encerrante = 0;
};

struct retornoTrocaPreco {
  bool sucesso = false;
  double precoFormatado = 0;
};

struct CadastroCartaoFuncionario {
  std::string Nome, Codigo, Cartao, Controle, Permissao;
  TTime TurnoInicio, TurnoFim;
  bool VerificarStatus = false;
};

struct CadastroCartaoVeiculo {
  int idCartao = 0;
  double Limite = 0;
  bool Ativo = false;
  std::string Placa, Nome, cartao, codProduto;
};

// A card read at a nozzle's reader that the controller does not hold.
struct TCartaoNaoCadastrado {
  std::string Sensor;
  std::string Cartao;
  TDateTime DataHora;
  // The read's place in the controller's read log, where the controller
  // numbers its reads: a read at the place last stored is that same read.
  std::optional<std::int64_t> PosicaoLeitura;
  // What the controller says of the read itself (its day, month, hour and
  // minute as digits), where it says it: a read given again carries the same,
  // a new read landing on a reused log place most likely not.
  std::string MomentoLeitura;
};

// One identification card stored in a controller.
struct TCartaoIdenficacao {
  std::string Cartao;
  int idCartao = 0;
  std::string turnoInicialA, turnoFinalA, turnoInicialB, turnoFinalB;
  std::string tipo;
  bool ativo = false;
  bool excluir = false;
};

using ListaCartoesNaoCadastrados = std::vector<std::unique_ptr<TCartaoNaoCadastrado>>;
using ListaCartoesIdentificacao = std::vector<std::unique_ptr<TCartaoIdenficacao>>;

class IEquipamento {
 public:
  virtual ~IEquipamento() = default;

  // The list the driver reads (the controller record's), not a copy.
  virtual ListaBicos& GetBicos() = 0;
  // Replaces the nozzles of the shared list.
  virtual void updateBicos(ListaBicos vBicos) = 0;
  virtual bool Conectar(TEquipamentoProtocolo pTipoProtocolo, TTipoStringFull pTipoStringFull,
                        const std::string& Porta, const std::string& IP) = 0;
  virtual bool Conectar(TModeloEquipamento pModelo, TEquipamentoProtocolo pTipoProtocolo,
                        TTipoStringFull pTipoStringFull, const std::string& Porta, const std::string& IP) = 0;
  // The oldest finished fueling not yet taken over, or none; the same one
  // until IncrementarPonteiroAbastecimento.
  virtual std::unique_ptr<TAbastecimento> LerAbastecimento(int pConCdUltimoReg) = 0;
  virtual bool IncrementarPonteiroAbastecimento(const TAbastecimento& pAbastecimento) = 0;
  // The raw status answer; the nozzles of the list get their state letters.
  virtual std::string LerStatus() = 0;
  virtual bool Preset(const std::string& pBicCdCodigoConcentrador, double pPreco) = 0;
  virtual bool PresetIdentificado(const std::string& pBicCdCodigoConcentrador, double pPreco,
                                  const std::string& pIdPreset, TIdentificadorPreset pIdentificadorPreset,
                                  TTipoPreset pTipoPreset, bool pAutorizaBomba) = 0;
  virtual bool AlteraEstadoBico(const std::string& pBicCdCodigoConcentrador, TEquipamentoModoBomba pModo) = 0;
  // Undoes a DesabilitarSensor whose block did not follow: the nozzle's
  // reader on again, nothing else. True when taken, or when the nozzle has no
  // reader to switch.
  virtual bool ReligaLeitor(const std::string& pBicCdCodigoConcentrador) {
    return AlteraEstadoBico(pBicCdCodigoConcentrador, TEquipamentoModoBomba::HabilitarSensor);
  }
  virtual retornoTotaisBico LeituraTotaisBico(const std::string& pBicCdCodigoConcentrador) = 0;
  virtual ListaCartoesNaoCadastrados LerCartaoNaoCadastrado() = 0;
  // Called once the reads LerCartaoNaoCadastrado gave were stored: a
  // controller that keeps a read until told so moves past them only now.
  // Drivers whose controllers forget a read when it is given do nothing.
  virtual void ConfirmarLeituraCartao() {}
  virtual retornoTrocaPreco AlteraPreco(const std::string& pBicCdCodigoConcentrador, double pPreco,
                                        TNivelPreco pNivel) = 0;
  virtual TRetornoCadastroCartao CadastrarCartaoIdentificacao(const CadastroCartaoFuncionario& vDadosCadastro) = 0;
  virtual bool CadastrarCartaoVeiculo(const CadastroCartaoVeiculo& pCartao) = 0;
  virtual bool ExcluirCartaoIdentificacao(const TCartaoIdenficacao& pCartao) = 0;
  // May throw ErroListaCartoes when the list could not be read to its end.
  virtual ListaCartoesIdentificacao ConsultarListaCartoesIdentificacao() = 0;
  // False when the card, as the list read gave it, keeps time windows other
  // than those registering dados would store; true where the list gives no
  // windows to compare.
  virtual bool JanelasConferem(const TCartaoIdenficacao& /*pCartao*/,
                               const CadastroCartaoFuncionario& /*dados*/) const {
    return true;
  }
  // False when the last list read stopped at a bound of the walk short of
  // the controller's last slot: a card missing from it may lie beyond.
  virtual bool ListaCartoesAteOFim() const { return true; }
  // After CadastrarCartaoIdentificacao or ExcluirCartaoIdentificacao failed,
  // or ConsultarListaCartoesIdentificacao threw: false when the controller
  // gave no whole answer (a frame lost on the link, worth trying again at
  // once), true when it answered and refused; none when the driver cannot
  // tell.
  virtual std::optional<bool> CartaoRecusado() const { return std::nullopt; }

  // False once the link to the controller broke (a send or read failed at the
  // transport): the reading cycle then connects it again in a later cycle.
  virtual bool LinkAtivo() const = 0;
  // Exchanges the controller answered since the driver was made; the cycle
  // stamps its last reading only after a turn that raised it. None: the
  // driver cannot tell.
  virtual std::optional<std::uint64_t> RespostasRecebidas() const { return std::nullopt; }
  // The earliest moment the link takes its next command without waiting
  // (after a frame the controller must be left to settle); the cycle serves
  // other controllers until then. In the past when it takes one at once.
  virtual std::chrono::steady_clock::time_point LivreEm() const { return {}; }
  // The operation through which this family carries out an attendant's preset.
  virtual TFormaPreset FormaPreset() const { return TFormaPreset::Identificado; }
  // True where ParaAbastecimento leaves the nozzle blocked at the controller
  // until a Libera.
  virtual bool ParadaBloqueiaBico() const { return false; }
  // False where switching the nozzle's reader back on already undoes the
  // block, and Libera would authorise a fueling nobody asked for.
  virtual bool LiberaDesfazBloqueio() const { return true; }
  // False where the family's records carry no register number, or where
  // the driver reads them out of order and follows their sequence itself:
  // the cycle has no sequence to follow.
  virtual bool NumeraRegistros() const { return true; }
  // How a driver that keeps its own record of the sales it read can ask what
  // the database holds: the registers of the controller's stored fuelings,
  // highest first, at most quantos distinct ones. Set by the reading cycle
  // before each reading; drivers that need it keep it.
  using ConsultaRegistros = std::function<std::vector<std::int32_t>(std::int32_t quantos)>;
  virtual void DefineConsultaRegistros(ConsultaRegistros) {}
  // True once this process can never connect the controller (what it needs
  // is held by another controller): the cycle stops trying, and tries again
  // only after an hour.
  virtual bool LigacaoRecusada() const { return false; }
};

// The shared conduct: an operation a family does not carry out writes one log
// line, sends nothing and gives the neutral answer. Drivers derive from this
// and override what they carry out.
class EquipamentoBase : public IEquipamento {
 public:
  // lista may be null for the drivers that start without nozzles.
  explicit EquipamentoBase(std::shared_ptr<ListaBicos> lista);

  ListaBicos& GetBicos() override;
  void updateBicos(ListaBicos vBicos) override;
  using IEquipamento::Conectar;
  // Without a model: the model overload with SEMMODELO.
  bool Conectar(TEquipamentoProtocolo pTipoProtocolo, TTipoStringFull pTipoStringFull, const std::string& Porta,
                const std::string& IP) override;
  bool IncrementarPonteiroAbastecimento(const TAbastecimento& pAbastecimento) override;
  bool Preset(const std::string& pBicCdCodigoConcentrador, double pPreco) override;
  bool PresetIdentificado(const std::string& pBicCdCodigoConcentrador, double pPreco, const std::string& pIdPreset,
                          TIdentificadorPreset pIdentificadorPreset, TTipoPreset pTipoPreset,
                          bool pAutorizaBomba) override;
  bool AlteraEstadoBico(const std::string& pBicCdCodigoConcentrador, TEquipamentoModoBomba pModo) override;
  retornoTotaisBico LeituraTotaisBico(const std::string& pBicCdCodigoConcentrador) override;
  ListaCartoesNaoCadastrados LerCartaoNaoCadastrado() override;
  retornoTrocaPreco AlteraPreco(const std::string& pBicCdCodigoConcentrador, double pPreco,
                                TNivelPreco pNivel) override;
  TRetornoCadastroCartao CadastrarCartaoIdentificacao(const CadastroCartaoFuncionario& vDadosCadastro) override;
  bool CadastrarCartaoVeiculo(const CadastroCartaoVeiculo& pCartao) override;
  bool ExcluirCartaoIdentificacao(const TCartaoIdenficacao& pCartao) override;
  ListaCartoesIdentificacao ConsultarListaCartoesIdentificacao() override;
  bool LinkAtivo() const override { return linkAtivo_; }

 protected:
  // The nozzle whose controller code is codigo (exact), or null.
  TBico* BicoPorCodigo(const std::string& codigo);
  // The one log line of an operation this family does not carry out.
  void NaoImplementado(const std::string& linha);
  std::shared_ptr<ListaBicos> bicos_;
  // Drivers clear it when the transport fails and set it when they connect.
  bool linkAtivo_ = true;
};

}  // namespace korvane
