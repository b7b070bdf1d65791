// Cards at the EZTech server: the card reads of the pumps' readers, the
// attendants (identification cards, each with its tag and two shift
// windows) and the card clients (vehicle cards).
#include "core/data_hora.hpp"
#include "core/log.hpp"
#include "drivers/eztech/eztech.hpp"
#include "drivers/eztech/eztech_interno.hpp"
#include "drivers/eztech/resultados_ez.hpp"

namespace korvane {

namespace {

// Minute 1439, that is 23:59, the highest value MinutosDoDia can return.
constexpr std::int16_t kUltimoMinutoDoDia = 24 * 60 - 1;
// What a vehicle card holds at the server: price level 1, a card of type 1,
// a volume limit, entered by hand, and no parent client.
constexpr ezclient::Int16 kNivelPrecoCliente = 1;
constexpr ezclient::Int16 kTipoCartaoCliente = 1;
constexpr ezclient::Int16 kTipoEntradaCliente = 1;
constexpr ezclient::Int64 kSemClientePai = -1;

// Seconds are dropped: 22:30:59 gives 22 * 60 + 30 = 1350. The largest result is 1439, so the
// narrowing to 16 bits loses nothing.
std::int16_t MinutosDoDia(TTime hora) {
  const PartesDataHora p = hora.DataHora().Partes();
  return static_cast<std::int16_t>(p.hora * 60 + p.minuto);
}

// The current date with the time of day left out, so that a validity built on it counts in whole
// days.
TDateTime Hoje() {
  const PartesDataHora p = TDateTime::Agora().Partes();
  return TDateTime::De(p.ano, p.mes, p.dia);
}

// Shift windows in minutes of the day: a shift across midnight is split
// into 0 to its end and its start to the day's last minute.
struct Turnos {
  std::int16_t inicioA = 0, fimA = 0, inicioB = 0, fimB = 0;
};

// From 08:00 to 17:00 gives {480, 1020, 0, 0}, with the second window unused. From 22:00 to 06:00
// gives {0, 360, 1320, 1439}: the morning part goes first, the evening part second. Equal start
// and end stay in the first branch, as one window.
Turnos TurnosDoCartao(TTime inicio, TTime fim) {
  const std::int16_t de = MinutosDoDia(inicio), ate = MinutosDoDia(fim);
  if (de <= ate) return {de, ate, 0, 0};
  return {0, ate, de, kUltimoMinutoDoDia};
}

}  // namespace

// Collects the ids, then reads, lists and deletes them one by one. A walk that broke off is still
// used: the ids it reached are handed over, and this call leaves the others at the server.
ListaCartoesNaoCadastrados TEztech::LerCartaoNaoCadastrado() {
  ListaCartoesNaoCadastrados lista;
  // Every id first: the deletions below may renumber the ordinals.
  const auto leituras = IdsPorOrdinal(EZInterface->GetCardReadsCount, "GetCardReadsCount",
                                      EZInterface->GetCardReadByOrdinal, "GetCardReadByOrdinal");
  if (!leituras) return lista;
  for (const std::int32_t id : leituras->ids) {
    ezclient::Int32 numero = 0, bomba = 0, pai = 0;
    ezclient::Int16 tipoCartao = 0;
    ezclient::Int64 tag = 0;
    ezclient::DataHora hora = 0;
    eztech::TextoSaida nome;
    // A read whose properties fail is skipped before the deletion, so this call neither lists it
    // nor removes it from the server.
    if (!VerificaRetornoEZ(Chama(EZInterface->GetCardReadProperties, "GetCardReadProperties", id, &numero,
                                 nome.Endereco(), &bomba, &tipoCartao, &pai, &tag, &hora)))
      continue;
    EscreveLog("Cartao:" + std::to_string(tag));
    EscreveLog("Numero:" + std::to_string(numero));
    EscreveLog("sensor:" + std::to_string(bomba));
    EscreveLog("Hora Cartão foi passado: " + eztech::TextoDataHora(hora));
    auto cartao = std::make_unique<TCartaoNaoCadastrado>();
    cartao->Sensor = std::to_string(bomba);
    // Plain decimal text, without the zeros to 16 digits that MontaRegistroEntrega puts before a
    // delivery's tag.
    cartao->Cartao = std::to_string(tag);
    cartao->DataHora = TDateTime(hora);
    lista.push_back(std::move(cartao));
    // Handed over once: the server forgets it.
    VerificaRetornoEZ(Chama(EZInterface->DeleteCardRead, "DeleteCardRead", id));
  }
  return lista;
}

// Walks the attendants first, because both the duplicate check and the choice of the new id depend
// on their ids. The server is written to once, at the end, and that call alone decides between
// Cadastrado and NaoCadastrado.
TRetornoCadastroCartao TEztech::CadastrarCartaoIdentificacao(const CadastroCartaoFuncionario& vDadosCadastro) {
  const auto atendentes = IdsAtendentes();
  // Without every attendant read, the new id could be one in use.
  if (!atendentes || !atendentes->completo) return TRetornoCadastroCartao::NaoCadastrado;

  // The search for the same tag runs only when the caller asks for it. It compares the texts
  // exactly, and an attendant that cannot be read counts as no match.
  if (vDadosCadastro.VerificarStatus) {
    for (const std::int32_t id : atendentes->ids) {
      ezclient::Int32 numero = 0;
      eztech::TextoSaida nome, apelido, senha, tag;
      if (VerificaRetornoEZ(Chama(EZInterface->GetAttendantProperties, "GetAttendantProperties", id, &numero,
                                  nome.Endereco(), apelido.Endereco(), senha.Endereco(), tag.Endereco())) &&
          tag.Texto() == vDadosCadastro.Cartao)
        return TRetornoCadastroCartao::CartaoJaExistente;
    }
  }

  const std::int32_t id = IdLivre(*atendentes);
  // A code that is no integer throws ErroConversao here, before anything is written at the server.
  const std::int32_t numero = eztech::Inteiro32(vDadosCadastro.Codigo);
  // The wide texts are kept in locals because the library gets bare pointers from c_str(), which
  // must stay valid until the call returns.
  const std::u16string nome = TextoLargo(vDadosCadastro.Nome);
  const std::u16string tag = TextoLargo(vDadosCadastro.Cartao);
  const std::u16string semSenha;
  bool gravado = false;
  // One time above zero is enough for a shift, so 22:00 to 00:00 counts and becomes {0, 0, 1320,
  // 1439}. With both at zero there is no shift, and the function without windows is used.
  if (vDadosCadastro.TurnoInicio.Dias() > 0 || vDadosCadastro.TurnoFim.Dias() > 0) {
    const Turnos turnos = TurnosDoCartao(vDadosCadastro.TurnoInicio, vDadosCadastro.TurnoFim);
    // The name goes in twice, as the name and as the short name. The closing 1 marks the attendant
    // as enabled.
    gravado = VerificaRetornoEZ(Chama(EZInterface->SetAttendantPropertiesEx, "SetAttendantPropertiesEx", id, numero,
                                      nome.c_str(), nome.c_str(), semSenha.c_str(), tag.c_str(), turnos.inicioA,
                                      turnos.fimA, turnos.inicioB, turnos.fimB, ezclient::Int16{1}));
  } else {
    gravado = VerificaRetornoEZ(Chama(EZInterface->SetAttendantProperties, "SetAttendantProperties", id, numero,
                                      nome.c_str(), nome.c_str(), semSenha.c_str(), tag.c_str()));
  }
  return gravado ? TRetornoCadastroCartao::Cadastrado : TRetornoCadastroCartao::NaoCadastrado;
}

// Empty when the count fails; when a later ordinal fails, the ids so far come back with completo
// false. Registering insists on the complete walk, listing does not.
std::optional<TEztech::Ids> TEztech::IdsAtendentes() {
  return IdsPorOrdinal(EZInterface->GetAttendantsCount, "GetAttendantsCount", EZInterface->GetAttendantByOrdinal,
                       "GetAttendantByOrdinal");
}

// Also gives MontaRegistroEntrega the tag of a delivery's attendant. The number, names and
// password are received only because the library function fills them, and are then dropped.
std::optional<TEztech::Atendente> TEztech::LeAtendente(std::int32_t id) {
  Atendente a;
  ezclient::Int32 numero = 0;
  eztech::TextoSaida nome, apelido, senha, tag;
  if (!VerificaRetornoEZ(Chama(EZInterface->GetAttendantPropertiesEx, "GetAttendantPropertiesEx", id, &numero,
                               nome.Endereco(), apelido.Endereco(), senha.Endereco(), tag.Endereco(), &a.inicioA,
                               &a.fimA, &a.inicioB, &a.fimB, &a.habilitado)))
    return std::nullopt;
  a.tag = tag.Texto();
  return a;
}

// An attendant that cannot be read is left out and the walk goes on. An empty list can therefore
// mean a failed count as well as no attendants.
ListaCartoesIdentificacao TEztech::ConsultarListaCartoesIdentificacao() {
  ListaCartoesIdentificacao lista;
  const auto atendentes = IdsAtendentes();
  if (!atendentes) return lista;
  for (const std::int32_t id : atendentes->ids) {
    const auto atendente = LeAtendente(id);
    if (!atendente) continue;
    EscreveLog("Cartao:" + atendente->tag);
    auto cartao = std::make_unique<TCartaoIdenficacao>();
    cartao->Cartao = atendente->tag;
    // The attendant's id, which deleting the card needs.
    cartao->idCartao = id;
    // The windows go out as minutes of the day in decimal text: a shift starting at 08:00 is
    // "480".
    cartao->turnoInicialA = std::to_string(atendente->inicioA);
    cartao->turnoFinalA = std::to_string(atendente->fimA);
    cartao->turnoInicialB = std::to_string(atendente->inicioB);
    cartao->turnoFinalB = std::to_string(atendente->fimB);
    cartao->ativo = atendente->habilitado != 0;
    lista.push_back(std::move(cartao));
  }
  return lista;
}

// Removes the whole attendant, found by idCartao alone; the tag in pCartao is not compared.
bool TEztech::ExcluirCartaoIdentificacao(const TCartaoIdenficacao& pCartao) {
  return VerificaRetornoEZ(Chama(EZInterface->DeleteAttendant, "DeleteAttendant", pCartao.idCartao));
}

// Serves the search by tag in CadastrarCartaoVeiculo and the card field of MontaRegistroEntrega.
// The name and the enabled flag are read but not kept.
std::optional<TEztech::ClienteCartao> TEztech::LeClienteCartao(std::int32_t id) {
  ClienteCartao cliente;
  ezclient::Int16 habilitado = 0;
  eztech::TextoSaida nome, tag;
  if (!VerificaRetornoEZ(Chama(EZInterface->GetCardClientProperties, "GetCardClientProperties", id, &cliente.numero,
                               nome.Endereco(), tag.Endereco(), &habilitado)))
    return std::nullopt;
  cliente.tag = tag.Texto();
  return cliente;
}

// Returns the type of the first grade whose code equals codProduto, not its id, and -1 when none
// matches or the count fails. A grade that cannot be read is passed over.
std::int32_t TEztech::LocalizaGrade(const std::string& codProduto) {
  const auto produtos =
      IdsPorOrdinal(EZInterface->GetGradesCount, "GetGradesCount", EZInterface->GetGradeByOrdinal, "GetGradeByOrdinal");
  if (!produtos) return -1;
  for (const std::int32_t id : produtos->ids) {
    ezclient::Int32 numero = 0, tipo = 0;
    eztech::TextoSaida nome, nomeCurto, codigo;
    const ezclient::Int32 resultado = Chama(EZInterface->GetGradePropertiesEx, "GetGradePropertiesEx", id, &numero,
                                            nome.Endereco(), nomeCurto.Endereco(), codigo.Endereco(), &tipo);
    // A library without the function cannot tell any grade's code.
    if (resultado == TEZClient::kSemFuncao) return -1;
    if (VerificaRetornoEZ(resultado) && codigo.Texto() == codProduto) return tipo;
  }
  return -1;
}

// New and existing clients share the one write at the end; the steps before it only settle the id,
// number and validity. All the other values come from pCartao and the constants, so an existing
// client's are written over.
bool TEztech::CadastrarCartaoVeiculo(const CadastroCartaoVeiculo& pCartao) {
  const std::int32_t tipoProduto = LocalizaGrade(pCartao.codProduto);
  const auto clientes = IdsPorOrdinal(EZInterface->GetCardClientsCount, "GetCardClientsCount",
                                      EZInterface->GetCardClientByOrdinal, "GetCardClientByOrdinal");
  if (!clientes) return false;

  // The client that holds the card already keeps its id and number.
  std::int32_t id = -1, numero = 0;
  // The tags must match as text, leading zeros included. A match is good even in a walk that broke
  // off, since no new id is then needed.
  for (const std::int32_t cliente : clientes->ids) {
    const auto lido = LeClienteCartao(cliente);
    if (lido && lido->tag == pCartao.cartao) {
      id = cliente;
      numero = lido->numero;
      break;
    }
  }
  TDateTime validade = Hoje();
  // Still -1 unless the search found the client.
  if (id > 0) {
    // Dias() counts days, so adding 1 gives tomorrow's date; a new client is written with today's.
    validade = TDateTime(validade.Dias() + 1);
  } else {
    // Without every client read, the new id could be one in use.
    if (!clientes->completo) return false;
    id = IdLivre(*clientes);
    numero = pCartao.idCartao;
  }
  const std::u16string nome = TextoLargo(pCartao.Nome);
  const std::u16string tag = TextoLargo(pCartao.cartao);
  const std::u16string placa = TextoLargo(pCartao.Placa);
  // tipoProduto goes out as LocalizaGrade gave it, including -1 when no grade matched, and is
  // narrowed to 16 bits.
  return VerificaRetornoEZ(Chama(EZInterface->SetCardClientPropertiesEx2, "SetCardClientPropertiesEx2", id, numero,
                                 nome.c_str(), tag.c_str(), static_cast<ezclient::Int16>(pCartao.Ativo ? 1 : 0),
                                 kNivelPrecoCliente, placa.c_str(), static_cast<ezclient::Int16>(tipoProduto),
                                 kTipoCartaoCliente, static_cast<ezclient::Int16>(VOLUME_LIMIT_TYPE), pCartao.Limite,
                                 kTipoEntradaCliente, validade.Dias(), kSemClientePai));
}

}  // namespace korvane
