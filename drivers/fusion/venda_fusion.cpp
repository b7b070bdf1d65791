/*
 * Turns the Fusion server's texts into the program's own values: result codes become a yes or no
 * with a log line, pump states become letters, and a sale becomes a fueling.
 * MontaAbastecimentoFusion ties the sale side together: it stores the raw text first, then
 * converts the four numbers, the card and the moment. The functions keep no state between calls. A
 * number that cannot be read stops the sale with an error, while an unreadable date or time lets
 * it through.
 */
#include "drivers/fusion/venda_fusion.hpp"

#include <optional>

#include "core/log.hpp"
#include "core/numeros.hpp"
#include "core/variante.hpp"
#include "drivers/biblioteca/mensagens_resultado_ez.hpp"
#include "drivers/campos/campos_abastecimento.hpp"
#include "drivers/campos/campos_quadro.hpp"
#include "drivers/equipamento.hpp"
#include "forecourt/abastecimento.hpp"

namespace korvane {

namespace {

// The digits of texto from inicio as a number; none unless all are digits.
std::optional<int> Digitos(const std::string& texto, std::size_t inicio, std::size_t tamanho) {
  const auto valor = DigitosDecimais(texto.substr(inicio, tamanho));
  if (!valor) return std::nullopt;
  return static_cast<int>(*valor);
}

// "yyyymmdd" and "hhmmss", read field by field.
std::optional<DataHoraRegistro> DataHoraFusion(const std::string& data, const std::string& hora) {
  // The sizes are checked first, so the cuts below stay inside the texts and a shorter form such
  // as "93015" for 09:30:15 is not read with its digits shifted.
  if (data.size() != 8 || hora.size() != 6) return std::nullopt;
  const auto ano = Digitos(data, 0, 4), mes = Digitos(data, 4, 2), dia = Digitos(data, 6, 2);
  const auto h = Digitos(hora, 0, 2), m = Digitos(hora, 2, 2), s = Digitos(hora, 4, 2);
  if (!ano || !mes || !dia || !h || !m || !s) return std::nullopt;
  return MontaDataHora(*ano, *mes, *dia, *h, *m, *s, "00:00:00");
}

}  // namespace

bool VerificaRetornoFusion(std::int32_t codigo, bool logaSucesso) {
  if (codigo == kFusionSucesso) {
    if (logaSucesso) EscreveLog("GoodResult");
    return true;
  }
  // The EZTech texts, but for 1, which is success here.
  const bool comTexto = (codigo >= -23 && codigo <= -1) || (codigo >= 2 && codigo <= 62);
  EscreveLog("*** Error: (" + std::to_string(codigo) + ") " + (comTexto ? MensagemResultadoEZ(codigo) : ""));
  return false;
}

double NumeroFusion(const std::string& texto) {
  std::string local = texto;
  // The conversion below uses the system's separator, so where that is a comma "12.50" becomes
  // "12,50" first. Only the first point is replaced.
  if (const auto ponto = local.find('.'); ponto != std::string::npos) local[ponto] = kFormatoSistema.separadorDecimal;
  return Variante(local).Numero(kFormatoSistema);
}

std::string TextoNumeroFusion(double valor) { return Texto15Digitos(valor, kFormatoPonto); }

std::string LetraEstadoFusion(const std::string& estado) {
  if (estado == "CLOSED" || estado == "CALLING" || estado == "PAUSED") return "B";
  if (estado == "IDLE" || estado == "AUTHORIZED") return "L";
  if (estado == "STARTING" || estado == "FUELLING") return "A";
  return "F";  // ERROR and whatever the server may add
}

std::string CartaoPrepagoFusion(const std::string& etiqueta) {
  if (etiqueta.rfind("PREPAY", 0) != 0) return {};
  const auto marca = etiqueta.find("~TAG=");
  // Five is the length of "~TAG=": in "PREPAY~TAG=1234" the mark is at 6 and the card starts at
  // 11. A card shorter than 16 characters is taken as it is, and nothing after the mark gives an
  // empty card.
  const std::size_t inicio = marca == std::string::npos ? 4 : marca + 5;
  return inicio < etiqueta.size() ? etiqueta.substr(inicio, 16) : std::string();
}

std::string TextoVendaFusion(std::int32_t numero, const VendaFusion& v) {
  std::string texto;
  for (const std::string& parte :
       {std::to_string(numero), std::to_string(v.bomba), std::to_string(v.mangueira), std::to_string(v.auxiliar),
        v.valor, v.volume, v.precoUnitario, v.texto16, v.encerrante, v.hora, v.data, v.etiqueta})
    texto += TextoSeguro(parte) + ";";
  return texto;
}

std::unique_ptr<TAbastecimento> MontaAbastecimentoFusion(std::int32_t numero, const VendaFusion& venda,
                                                         const std::string& codigo) {
  auto abastecimento = std::make_unique<TAbastecimento>();
  TAbastecimento& a = *abastecimento;
  a.Integridade = true;
  // Stored before the conversions, because numeroDe puts this text into the error it throws.
  a.abt_ds_string_full = TextoVendaFusion(numero, venda);
  a.abt_cd_reg_automacao = numero;
  // Replaces a plain conversion error with a record error that names the field and the sale, so
  // the rejected sale can be identified.
  const auto numeroDe = [&](const std::string& texto, const char* nome) {
    try {
      return NumeroFusion(texto);
    } catch (const ErroConversao&) {
      throw ErroRegistroAbastecimento("Venda " + std::to_string(numero) + " do Fusion com " + nome + " inválido '" +
                                          TextoSeguro(texto) + "'",
                                      a.abt_ds_string_full, numero);
    }
  };
  a.abt_vl_quantidade_cbc = numeroDe(venda.volume, "volume");
  a.abt_vl_preco_unitario = numeroDe(venda.precoUnitario, "preço unitário");
  a.abt_vl_abastecimento = numeroDe(venda.valor, "valor");
  a.abt_vl_encerrante_automacao = numeroDe(venda.encerrante, "encerrante");
  a.abt_ds_codigo_cbc = codigo;
  a.abt_ds_cartao_1 = TextoSeguro(CartaoPrepagoFusion(venda.etiqueta));
  a.abt_ds_cartao_2.clear();
  AplicaDataHora(a, DataHoraFusion(venda.data, venda.hora));
  return abastecimento;
}

}  // namespace korvane
