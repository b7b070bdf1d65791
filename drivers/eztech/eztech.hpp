#pragma once
// Driver of the EZTech forecourt controllers ("EZTECH"). The driver never
// talks to the controller: every operation is a call of the vendor's client
// library, which talks to the vendor's forecourt server. Pumps, hoses,
// deliveries, attendants, card clients and card reads are the server's,
// named by its ids; Conectar maps the nozzles onto the server's hoses.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "drivers/equipamento.hpp"
#include "drivers/eztech/ezclient.hpp"
#include "drivers/eztech/resultados_ez.hpp"

namespace korvane {

// One pump's status as the driver reads it.
struct retornoStatusEztech {
  std::string status;  // one state letter
  double volume = 0;
  double valor = 0;
  std::int32_t hoseId = 0;
};

// The server version number from its version text: the last seven
// characters, trimmed, without ",": "EZServer 2,5,7,3" gives 2573. Throws
// ErroConversao when that is no integer.
std::int32_t VersaoServidorEZ(const std::string& texto);

// The fueling of a delivery record (fields ended by ";", numbers in the
// process's format settings). A number field that does not convert throws
// ErroRegistroAbastecimento; a date and time that cannot be read give the
// current ones and "[Data Hora Tempo inválidos]" in abt_ds_erro.
std::unique_ptr<TAbastecimento> ConverteStringFullAbastecimento(const std::string& registro);

class TEztech : public EquipamentoBase {
 public:
  // From this server version on, the deliveries are counted before they are
  // read and prices go through the four-level price functions.
  static constexpr std::int32_t kVersaoPrecosEx = 2573;
  // A pump authorised for a tag that the server then refused is stopped
  // and its authorisation cancelled after this pause.
  static constexpr int kEsperaAutorizacaoRecusadaMs = 1000;

  // pLerStatusBico: the logon also sets the server's clock.
  TEztech(std::shared_ptr<ListaBicos> pBicos, bool pLerStatusBico);

  using EquipamentoBase::Conectar;
  // Logs on (Porta is this client's id at the server, IP the server's
  // address) and maps the nozzles; false when the library is not loaded or
  // the server refused the logon.
  bool Conectar(TModeloEquipamento pModelo, TEquipamentoProtocolo pTipoProtocolo, TTipoStringFull pTipoStringFull,
                const std::string& Porta, const std::string& IP) override;
  // A delivery the server holds and this client did not take over yet
  // (one in state 3 that this client locked is passed over); none when
  // there is none or the server does not answer.
  std::unique_ptr<TAbastecimento> LerAbastecimento(int pConCdUltimoReg) override;
  // Locks the delivery and, unless it is in state 3, clears it.
  bool IncrementarPonteiroAbastecimento(const TAbastecimento& pAbastecimento) override;
  // One letter per nozzle; a lost connection logs off and on again and
  // leaves the nozzles as they were (empty answer).
  std::string LerStatus() override;
  // A money preset on the nozzle's hose number.
  bool Preset(const std::string& pBicCdCodigoConcentrador, double pPreco) override;
  // For a customer: authorises the pump for the customer's tag (the preset
  // id). For an attendant or an odometer the server has no identified
  // preset: it goes as a plain preset of the same type.
  bool PresetIdentificado(const std::string& pBicCdCodigoConcentrador, double pPreco, const std::string& pIdPreset,
                          TIdentificadorPreset pIdentificadorPreset, TTipoPreset pTipoPreset,
                          bool pAutorizaBomba) override;
  bool AlteraEstadoBico(const std::string& pBicCdCodigoConcentrador, TEquipamentoModoBomba pModo) override;
  // The block disables the hose; enabling it again is the release (Libera
  // is Authorise here).
  bool LiberaDesfazBloqueio() const override { return false; }
  retornoTotaisBico LeituraTotaisBico(const std::string& pBicCdCodigoConcentrador) override;
  // Each card read is deleted at the server once it is handed over.
  ListaCartoesNaoCadastrados LerCartaoNaoCadastrado() override;
  // Level C only from server version 2573 on; refused while the pump delivers.
  retornoTrocaPreco AlteraPreco(const std::string& pBicCdCodigoConcentrador, double pPreco,
                                TNivelPreco pNivel) override;
  // A new attendant with the card as its tag, under an id no attendant uses.
  TRetornoCadastroCartao CadastrarCartaoIdentificacao(const CadastroCartaoFuncionario& vDadosCadastro) override;
  // The card client with this card, or a new one under an unused id.
  bool CadastrarCartaoVeiculo(const CadastroCartaoVeiculo& pCartao) override;
  // pCartao as the list gave it: idCartao is the attendant's id.
  bool ExcluirCartaoIdentificacao(const TCartaoIdenficacao& pCartao) override;
  // One card per attendant; idCartao is the attendant's id.
  ListaCartoesIdentificacao ConsultarListaCartoesIdentificacao() override;

  // Library calls the server answered with success since the driver was made.
  std::optional<std::uint64_t> RespostasRecebidas() const override { return respostas_; }

  bool ler_status_concentrador() const { return Fler_status_concentrador; }
  void set_ler_status_concentrador(bool valor) { Fler_status_concentrador = valor; }
  std::int32_t Versao() const { return vVersao; }
  const TEZClient& Biblioteca() const { return *EZInterface; }

 private:
  // One of the server's hoses as the hose walk reads it.
  struct Mangueira {
    std::int32_t id = 0, numero = 0, bomba = 0, tanque = 0, numeroFisico = 0;
    double teoricoValor = 0, teoricoVolume = 0, eletronicoValor = 0, eletronicoVolume = 0;
  };
  // A hose with what GetHosePropertiesEx2 gives besides.
  struct MangueiraEx2 : Mangueira {
    std::int16_t antena = 0, habilitada = 0;
    double preco1 = 0, preco2 = 0;
  };
  // What a walk of the server's objects by ordinal found: the ids in
  // ordinal order, and whether the walk reached the count.
  struct Ids {
    std::vector<std::int32_t> ids;
    bool completo = false;
  };

  // Calls a library export through the binding; with the library not
  // loaded nothing is called and the call fails.
  template <class F, class... A>
  ezclient::Int32 Chama(F funcao, const char* nome, A... argumentos) {
    if (!EZInterface->DllLoaded) return TEZClient::kSemFuncao;
    const ezclient::Int32 resultado = EZInterface->Chama(funcao, nome, argumentos...);
    if (resultado == 0) ++respostas_;
    return resultado;
  }
  // The ids of a walk: the count, then the ids by ordinal from 1 (a failure
  // ends the walk); none when the count fails.
  template <class FContagem, class FOrdinal>
  std::optional<Ids> IdsPorOrdinal(FContagem contagem, const char* nomeContagem, FOrdinal porOrdinal,
                                   const char* nomeOrdinal) {
    ezclient::Int32 quantidade = 0;
    if (!VerificaRetornoEZ(Chama(contagem, nomeContagem, &quantidade))) return std::nullopt;
    Ids percorridos;
    for (ezclient::Int32 ordinal = 1; ordinal <= quantidade; ++ordinal) {
      ezclient::Int32 id = 0;
      if (!VerificaRetornoEZ(Chama(porOrdinal, nomeOrdinal, ordinal, &id))) return percorridos;
      percorridos.ids.push_back(id);
    }
    percorridos.completo = true;
    return percorridos;
  }
  // An id that no object of the walk uses: the highest + 1.
  static std::int32_t IdLivre(const Ids& percorridos);

  // Logon: false when the server refused it (nothing more is asked then).
  bool ConectaServidorEZ();
  void DesconectaServidorEZ();
  std::vector<Mangueira> LeMangueiras();
  void ListaHoseLog(const std::vector<Mangueira>& mangueiras);
  void AtualizaMapaBicos();

  std::int32_t getBombaBico(const std::string& codigo);
  std::int32_t getHoseIdBico(const std::string& codigo);
  std::int32_t getHoseNumberBico(const std::string& codigo);
  std::string getCodigoBicoPorHose(std::int32_t hoseId);

  // anterior: the record read before (its letter goes to the log when this
  // pump's state cannot be told).
  retornoStatusEztech LerStatusBomba(std::int32_t bomba, const retornoStatusEztech& anterior = {});
  bool CarregaPreset(const std::string& codigo, double valor, TAllocLimitType limite);
  bool PresetCliente(const std::string& codigo, double valor, const std::string& idPreset, TTipoPreset tipo);
  std::optional<MangueiraEx2> LeMangueiraEx2(std::int32_t hoseId);
  bool AlteraSensorBico(const std::string& codigo, ezclient::Int16 habilitado);
  // The price change through the four-level functions; none when the
  // library lacks them.
  std::optional<bool> AlteraPrecoEx(std::int32_t hose, double preco, TNivelPreco nivel);
  bool AlteraPrecoSimples(std::int32_t hose, double preco, TNivelPreco nivel);

  // One server delivery as GetDeliveryPropertiesEx3 gives it.
  struct Entrega {
    std::int32_t id = 0, hoseId = 0, travadaPor = 0, reservadaPor = 0, atendente = 0, idade = 0, duracao = 0,
                 clienteCartao = 0;
    std::int16_t estado = 0, tipo = 0, nivelPreco = 0;
    double volume = 0, preco = 0, valor = 0, volume2 = 0, concluida = 0, apagada = 0;
    double volumeAntes = 0, volume2Antes = 0, valorAntes = 0, volumeDepois = 0, volume2Depois = 0, valorDepois = 0;
    std::int64_t tag = 0;
  };
  std::optional<Entrega> LeEntrega(std::int32_t id);
  // A delivery in state 3 that this client locked was taken over already.
  bool EntregaJaTomada(const Entrega& entrega) const;
  // The delivery record: fields ended by ";", numbers in the process's
  // format settings.
  std::string MontaRegistroEntrega(const Entrega& entrega);

  // An attendant as GetAttendantPropertiesEx gives it (the texts the
  // driver uses).
  struct Atendente {
    std::string tag;
    std::int16_t inicioA = 0, fimA = 0, inicioB = 0, fimB = 0, habilitado = 0;
  };
  std::optional<Atendente> LeAtendente(std::int32_t id);
  std::optional<Ids> IdsAtendentes();
  // A card client's number and tag.
  struct ClienteCartao {
    std::int32_t numero = 0;
    std::string tag;
  };
  std::optional<ClienteCartao> LeClienteCartao(std::int32_t id);

  std::int32_t LocalizaGrade(const std::string& codProduto);

  // The last delivery handed to the cycle, for a take-over of the record
  // the cycle kept as rejected.
  struct EntregaLida {
    std::int32_t id = 0;
    std::int16_t estado = 0, tipo = 0;
  };
  std::optional<EntregaLida> ultimaLida_;

  std::unique_ptr<TEZClient> EZInterface;
  std::string vIp;
  std::int32_t vPorta = 0;  // this client's id at the server
  std::int32_t vVersao = 0;
  bool Fler_status_concentrador = false;
  std::uint64_t respostas_ = 0;
};

}  // namespace korvane
