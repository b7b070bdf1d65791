#include "drivers/companytec/registro_abastecimento.hpp"

#include <cctype>
#include <cstdio>
#include <optional>

#include "core/data_hora.hpp"
#include "core/log.hpp"
#include "core/log_rotina.hpp"
#include "core/numeros.hpp"
#include "core/textos.hpp"
#include "drivers/campos/campos_abastecimento.hpp"
#include "drivers/campos/campos_quadro.hpp"
#include "drivers/campos/casas_decimais.hpp"
#include "drivers/campos/colunas.hpp"
#include "drivers/companytec/quadro_companytec.hpp"
#include "drivers/equipamento.hpp"

namespace korvane {

namespace {

// Columns (from 1, "(" being 1) of each layout. 0: the layout has no such
// field. The one-card record carries six more characters after its card and
// the two-card record a tank volume at 79-86; neither is read.
struct Colunas {
  std::size_t tamanho;
  std::size_t total, volume, preco, codVirgula, tempo, bico;
  std::size_t dia, hora, minuto, mes, ano;
  std::size_t registro, tamanhoRegistro;
  std::size_t encerrante, integridade, cartao1, cartao2;
};

constexpr Colunas kCBC04{kTamanhoRegistroCBC04, 2, 8, 14, 18, 20, 24, 26, 28, 30, 32, 0, 34, 4, 38, 48, 0, 0};
constexpr Colunas kUmCartao{kTamanhoRegistroUmCartao, 3, 9, 15, 19, 21, 25, 27, 29, 31, 33, 0, 35, 4, 39, 49, 51, 0};
constexpr Colunas kDoisCartoes{kTamanhoRegistroDoisCartoes, 13, 19, 25, 29, 31, 35, 37, 39, 41, 43, 45, 47, 6, 53, 119,
                               87, 103};

const Colunas& ColunasDe(LayoutAbastecimento layout) {
  switch (layout) {
    case LayoutAbastecimento::CBC04:
      return kCBC04;
    case LayoutAbastecimento::UmCartao:
      return kUmCartao;
    case LayoutAbastecimento::DoisCartoes:
      break;
  }
  return kDoisCartoes;
}

// Date, time and duration of the record, all three or none.
std::optional<DataHoraRegistro> LeDataHora(std::string_view registro, const Colunas& c) {
  const auto duracao = DuracaoRegistro(Coluna(registro, c.tempo, 4));
  if (!duracao) return std::nullopt;
  const PartesDataHora agora = TDateTime::Agora().Partes();
  std::optional<std::int64_t> dia = DigitosDecimais(Coluna(registro, c.dia, 2));
  std::optional<std::int64_t> hora = DigitosDecimais(Coluna(registro, c.hora, 2));
  std::optional<std::int64_t> minuto = DigitosDecimais(Coluna(registro, c.minuto, 2));
  std::optional<std::int64_t> mes = DigitosDecimais(Coluna(registro, c.mes, 2));
  int ano = agora.ano;
  if (c.ano != 0) {
    // The two-card record carries the year; a field that is not a number is
    // taken from the current date and time.
    const auto ano2 = DigitosDecimais(Coluna(registro, c.ano, 2));
    ano = 2000 + static_cast<int>(ano2.value_or(agora.ano % 100));
    dia = dia.value_or(agora.dia);
    hora = hora.value_or(agora.hora);
    minuto = minuto.value_or(agora.minuto);
    mes = mes.value_or(agora.mes);
  }
  if (!dia || !hora || !minuto || !mes || *hora > 23 || *minuto > 59) return std::nullopt;
  const int d = static_cast<int>(*dia), m = static_cast<int>(*mes), h = static_cast<int>(*hora),
            mi = static_cast<int>(*minuto);
  // No year in the record: the current one, unless that puts the fueling in
  // the future.
  if (c.ano == 0) ano = AnoSemFuturo(ano, 1, m, d, h, mi, 0);
  return MontaDataHora(ano, m, d, h, mi, 0, *duracao);
}

std::string Hex2(unsigned valor) {
  char texto[3];
  std::snprintf(texto, sizeof texto, "%02X", valor & 0xFFu);
  return texto;
}

// Two hexadecimal digits (decimal code, nozzle code).
std::string CampoHex2(const std::string& registro, std::size_t inicio, const char* nome) {
  const std::string campo = Coluna(registro, inicio, 2);
  const auto hex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
  if (campo.size() != 2 || !hex(campo[0]) || !hex(campo[1])) CampoInvalido(nome, campo, registro);
  return campo;
}

// A frame glued to another, or with bytes around it: which fueling it
// answers cannot be told. Empty when the reply is one frame, or no frame at
// all (no "("), which MotivoRegistroInvalido then names.
std::string Ambiguidade(std::string_view resposta) {
  const auto abre = resposta.find('(');
  const auto fecha = resposta.find(')');
  if (abre == std::string_view::npos || fecha == std::string_view::npos) return {};
  if (resposta.find('(', abre + 1) != std::string_view::npos) return "mais de um quadro";
  if (abre > 0) return "caracteres antes do quadro";
  if (fecha + 1 < resposta.size()) return "caracteres depois do quadro";
  return {};
}

// The first column of a layout whose characters are not all digits of a
// number: the tank volume and the cards of the two-card record, the card of
// the one-card record. A ")" before it ends the reply.
std::size_t InicioTextoLivre(LayoutAbastecimento layout) {
  switch (layout) {
    case LayoutAbastecimento::CBC04:
      return kCBC04.tamanho;
    case LayoutAbastecimento::UmCartao:
      return kUmCartao.cartao1;
    case LayoutAbastecimento::DoisCartoes:
      break;
  }
  return kDoisCartoes.cartao1 - 8;  // the tank volume's 8 characters
}

[[noreturn]] void RespostaNaoLida(const std::string& motivo, const std::string& texto) {
  throw ErroRegistroAbastecimento(motivo + ": " + texto, texto);
}

}  // namespace

bool RespostaRegistroCompleta(std::string_view resposta, LayoutAbastecimento layout) {
  const auto abre = resposta.find('(');
  if (abre == std::string_view::npos) return resposta.find(')') != std::string_view::npos;
  const std::string_view quadro = resposta.substr(abre);
  if (quadro.size() >= ColunasDe(layout).tamanho) return true;
  const auto fecha = quadro.find(')');
  return fecha != std::string_view::npos && fecha + 1 < InicioTextoLivre(layout);
}

std::string MotivoRegistroInvalido(std::string_view registro, LayoutAbastecimento layout) {
  const Colunas& c = ColunasDe(layout);
  if (registro.size() != c.tamanho)
    return "tamanho " + std::to_string(registro.size()) + " diferente de " + std::to_string(c.tamanho);
  if (registro.front() != '(') return "registro sem '(' inicial";
  if (registro.back() != ')') return "registro sem ')' final";
  if (!ConfereRegistro(registro, c.tamanho)) {
    unsigned soma = 0;
    for (char ch : registro.substr(1, c.tamanho - 4)) soma += static_cast<unsigned char>(ch);
    return "checksum " + TextoSeguro(registro.substr(c.tamanho - 3, 2)) + " diferente do calculado " + Hex2(soma);
  }
  return {};
}

std::unique_ptr<TAbastecimento> LeRegistroAbastecimento(const std::string& registro, LayoutAbastecimento layout) {
  const Colunas& c = ColunasDe(layout);
  auto abastecimento = std::make_unique<TAbastecimento>();
  TAbastecimento& a = *abastecimento;
  // The record's own decimal code gives the divisors, not the nozzle's.
  const std::string codVirgula = CampoHex2(registro, c.codVirgula, "código de vírgula");
  const double total =
      static_cast<double>(CampoDigitos(registro, c.total, 6, "valor total")) / DivisorValor(codVirgula);
  a.abt_vl_abastecimento = layout == LayoutAbastecimento::CBC04 ? total : TruncaValor(total, 2, true);
  a.abt_vl_quantidade_cbc =
      static_cast<double>(CampoDigitos(registro, c.volume, 6, "volume")) / DivisorVolume(codVirgula);
  a.abt_vl_preco_unitario = static_cast<double>(NumeroOuZero(Coluna(registro, c.preco, 4))) / DivisorPreco(codVirgula);
  a.abt_ds_cod_virgula = codVirgula;
  a.abt_ds_tempo = TextoSeguro(Coluna(registro, c.tempo, 4));
  a.abt_ds_codigo_cbc = CampoHex2(registro, c.bico, "código do bico");

  AplicaDataHora(a, LeDataHora(registro, c));

  a.abt_cd_reg_automacao = static_cast<std::int32_t>(
      layout == LayoutAbastecimento::DoisCartoes
          ? NumeroOuZero(Coluna(registro, c.registro, c.tamanhoRegistro))
          : CampoDigitos(registro, c.registro, c.tamanhoRegistro, "número de registro"));
  a.abt_vl_encerrante_automacao =
      static_cast<double>(CampoDigitos(registro, c.encerrante, 10, "encerrante")) / 100.0;
  a.Integridade = Coluna(registro, c.integridade, 2) == "00";
  if (c.cartao1 != 0) a.abt_ds_cartao_1 = TextoSeguro(Coluna(registro, c.cartao1, 16));
  if (c.cartao2 != 0) a.abt_ds_cartao_2 = TextoSeguro(Coluna(registro, c.cartao2, 16));
  a.abt_ds_string_full = TextoSeguro(registro);
  return abastecimento;
}

std::unique_ptr<TAbastecimento> InterpretaRespostaAbastecimento(const std::string& resposta,
                                                                LayoutAbastecimento layout) {
  const std::string texto = TextoSeguro(resposta);
  // "(0)", nothing to read, comes every pass of an idle controller.
  if (resposta == "(0)")
    EscreveLogRotina("(0)", texto);
  else
    EscreveLog(texto);
  if (Trim(resposta).empty() || resposta == "(0)") return nullptr;
  if (resposta.find(')') == std::string::npos) {
    EscreveLog("Abastecimento incompleto, será lido novamente: " + texto);
    return nullptr;
  }
  // Length and checksum make one record; its cards may hold "(" or ")".
  if (MotivoRegistroInvalido(resposta, layout).empty()) return LeRegistroAbastecimento(resposta, layout);
  if (const std::string porque = Ambiguidade(resposta); !porque.empty())
    RespostaNaoLida("Resposta ambígua ao pedido de abastecimento (" + porque + ")", texto);
  // A late status answer is no fueling.
  if (resposta.rfind("(S", 0) == 0) return nullptr;
  if (layout == LayoutAbastecimento::CBC04 && resposta.size() == kTamanhoRegistroCBC04Curto &&
      resposta.front() == '(' && resposta.back() == ')') {
    EscreveLogErro("Registro de abastecimento de 34 caracteres recebido: configure o concentrador para o registro "
                   "de 52 caracteres");
    return nullptr;
  }
  RespostaNaoLida("Abastecimento recusado (" + MotivoRegistroInvalido(resposta, layout) + ")", texto);
}

}  // namespace korvane
