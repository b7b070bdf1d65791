// The fuelings of the ControlTech library: the record as the system's
// fueling, and its deletion once stored.
#include <optional>

#include "core/log.hpp"
#include "drivers/campos/campos_abastecimento.hpp"
#include "drivers/campos/campos_quadro.hpp"
#include "drivers/campos/colunas.hpp"
#include "drivers/controltech/controltech.hpp"
#include "drivers/controltech/controltech_interno.hpp"
#include "forecourt/abastecimento.hpp"

namespace korvane {

namespace {

// Two decimal digits of a date or time field, or none.
std::optional<int> Dois(std::string_view registro, std::size_t inicio) {
  const std::string campo = Coluna(registro, inicio, 2);
  const auto valor = campo.size() == 2 ? DigitosDecimais(campo) : std::nullopt;
  if (!valor) return std::nullopt;
  return static_cast<int>(*valor);
}

// Time at 13-18 (hh mm ss), date at 19-24 (dd mm yy).
std::optional<DataHoraRegistro> LeDataHora(std::string_view registro) {
  const auto hora = Dois(registro, 13), minuto = Dois(registro, 15), segundo = Dois(registro, 17);
  const auto dia = Dois(registro, 19), mes = Dois(registro, 21), ano = Dois(registro, 23);
  if (!hora || !minuto || !segundo || !dia || !mes || !ano) return std::nullopt;
  // The century of today, or the one before when that would put the
  // fueling in the future.
  const int seculo = TDateTime::Agora().Partes().ano / 100 * 100;
  const int anoCompleto = AnoSemFuturo(seculo + *ano, 100, *mes, *dia, *hora, *minuto, *segundo);
  return MontaDataHora(anoCompleto, *mes, *dia, *hora, *minuto, *segundo, "00:00:00");
}

// The register of a stored fueling: the record's own digits when its text
// holds them (a record stored as rejected carries no register of its own),
// else the register the fueling holds.
controltech32::Int32 RegistroDoAbastecimento(const TAbastecimento& a) {
  const std::string digitos = Coluna(a.abt_ds_string_full, 7, 4);
  if (digitos.size() == 4)
    if (const auto registro = DigitosDecimais(digitos)) return static_cast<controltech32::Int32>(*registro);
  return a.abt_cd_reg_automacao;
}

}  // namespace

std::unique_ptr<TAbastecimento> ConverteRegistroControlTech(std::string_view registro) {
  if (Coluna(registro, 1, 1) != "o" || Coluna(registro, 6, 1) == "A") return nullptr;

  auto abastecimento = std::make_unique<TAbastecimento>();
  TAbastecimento& a = *abastecimento;
  a.Integridade = true;
  a.abt_ds_string_full = TextoSeguro(registro);
  a.abt_vl_quantidade_cbc = static_cast<double>(CampoDigitos(registro, 31, 8, "volume")) / 1000.0;
  a.abt_ds_cod_virgula = Coluna(registro, 25, 1);
  const auto casas = controltech::CasasCodVirgula(a.abt_ds_cod_virgula);
  if (!casas) {
    EscreveLog("Cod Virgula '" + TextoSeguro(a.abt_ds_cod_virgula) +
               "' do abastecimento não suportado (aceitos 2 e 3)");
    CampoInvalido("código de vírgula", a.abt_ds_cod_virgula, registro);
  }
  a.abt_vl_preco_unitario =
      static_cast<double>(CampoDigitos(registro, 27, 4, "preço unitário")) / (*casas == 3 ? 1000.0 : 100.0);
  a.abt_vl_abastecimento = static_cast<double>(CampoDigitos(registro, 39, 8, "valor")) / 100.0;
  // Ten digits: the two high ones sit at 92-93, near the record's end.
  const std::int64_t altos = CampoDigitos(registro, 92, 2, "encerrante");
  const std::int64_t baixos = CampoDigitos(registro, 47, 8, "encerrante");
  a.abt_vl_encerrante_automacao = static_cast<double>(altos * 100000000 + baixos) / 100.0;
  a.abt_ds_codigo_cbc = TextoSeguro(Coluna(registro, 11, 2));
  a.abt_cd_reg_automacao = static_cast<std::int32_t>(CampoDigitos(registro, 7, 4, "registro"));
  a.abt_ds_cartao_1 = TextoSeguro(Coluna(registro, 63, 8));
  AplicaDataHora(a, LeDataHora(registro));
  return abastecimento;
}

std::unique_ptr<TAbastecimento> TControlTech::LerAbastecimento(int) {
  if (biblioteca_.GetAbastecimento(bufferAbastecimento_) != 0) return nullptr;
  const std::string registro = bufferAbastecimento_.Texto();
  EscreveLog("[RX]-GetAbast-" + TextoSeguro(registro));
  return ConverteRegistroControlTech(registro);
}

bool TControlTech::IncrementarPonteiroAbastecimento(const TAbastecimento& pAbastecimento) {
  return biblioteca_.ApagaAbastecimento(RegistroDoAbastecimento(pAbastecimento)) == 0;
}

}  // namespace korvane
