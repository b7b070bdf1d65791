// The fuelings of the library's queue: the record filled by the library, read
// as the system's fueling, and the queue's head dropped once it is stored.
#include <array>
#include <cmath>
#include <cstring>

#include "core/data_hora.hpp"
#include "core/log.hpp"
#include "core/numeros.hpp"
#include "drivers/campos/campos_abastecimento.hpp"
#include "drivers/campos/campos_quadro.hpp"
#include "drivers/ionics/ionics.hpp"
#include "forecourt/abastecimento.hpp"

namespace korvane {

namespace {

// A text buffer of the record: zeroed, one byte more than the library is
// told of, so a text that fills its buffer still ends.
template <std::size_t N>
struct TextoRegistro {
  std::array<char, N + 1> bytes{};
  char* Dados() { return bytes.data(); }
  // What the library wrote, never past the size it was given.
  std::string Texto() const { return TextoSeguro(std::string_view(bytes.data(), ::strnlen(bytes.data(), N))); }
};

std::string Numero(double valor) { return Texto15Digitos(valor, kFormatoSistema); }

std::string Junta(const LeituraAbastecimentoIonics& l) {
  return l.bico + ";" + Numero(l.volume) + ";" + Numero(l.valor) + ";" + Numero(l.precoUnitario) + ";" +
         Numero(l.quartoValor) + ";" + Numero(l.encerrante) + ";" + l.dataHora + ";" + l.cartao1 + ";" + l.cartao2;
}

// A value the library left as NaN or infinite is no number.
double Finito(double valor, const char* nome, const std::string& registro) {
  if (!std::isfinite(valor)) CampoInvalido(nome, Numero(valor), registro);
  return valor;
}

std::optional<DataHoraRegistro> LeDataHora(const std::string& texto) {
  const auto lido = TDateTime::Le(texto);
  if (!lido) return std::nullopt;
  const PartesDataHora p = lido->Partes();
  return MontaDataHora(p.ano, p.mes, p.dia, p.hora, p.minuto, p.segundo, "00:00:00");
}

}  // namespace

std::unique_ptr<TAbastecimento> AbastecimentoIonics(const LeituraAbastecimentoIonics& l) {
  // The library keeps such a record at the head of its queue until it is
  // taken: it goes on as a rejected fueling, so the fuelings behind it move.
  const bool semAbastecimento = !(l.volume > 0 || (l.valor > 0 && l.precoUnitario > 0));

  auto abastecimento = std::make_unique<TAbastecimento>();
  TAbastecimento& a = *abastecimento;
  a.Integridade = true;
  a.abt_ds_string_full = Junta(l);
  const std::string& registro = a.abt_ds_string_full;
  double volume = Finito(l.volume, "volume", registro);
  a.abt_vl_preco_unitario = Finito(l.precoUnitario, "preço unitário", registro);
  a.abt_vl_abastecimento = Finito(l.valor, "valor", registro);
  a.abt_vl_encerrante_automacao = Finito(l.encerrante, "encerrante", registro);
  if (volume < 0) {
    // Money and price may still look right: the library's volume says no
    // such fueling happened.
    const std::string motivo = std::string(kMotivoVolumeNegativoIonics) + " " + Numero(volume);
    EscreveLogErro(motivo + ": " + registro);
    a.Integridade = false;
    a.abt_ds_erro += "[" + motivo + "]";
  } else if (semAbastecimento) {
    EscreveLogErro(std::string(kMotivoSemAbastecimentoIonics) + ": " + registro);
    a.Integridade = false;
    a.abt_ds_erro += std::string("[") + kMotivoSemAbastecimentoIonics + "]";
  } else if (volume == 0) {
    volume = l.valor / l.precoUnitario;
  }
  a.abt_vl_quantidade_cbc = volume;
  a.abt_ds_codigo_cbc = l.bico;
  a.abt_ds_cartao_1 = l.cartao1;
  a.abt_ds_cartao_2 = l.cartao2;
  AplicaDataHora(a, LeDataHora(l.dataHora));
  return abastecimento;
}

std::unique_ptr<TAbastecimento> TIONICS::LerAbastecimento(int) {
  TextoRegistro<ionics::kTamanhoBico> bico;
  TextoRegistro<ionics::kTamanhoDataHora> dataHora;
  TextoRegistro<ionics::kTamanhoCartao> cartao1, cartao2;
  ionics::RegistroAbastecimento registro{};
  registro.bico = bico.Dados();
  registro.dataHora = dataHora.Dados();
  registro.cartao1 = cartao1.Dados();
  registro.cartao2 = cartao2.Dados();
  if (!Verifica(biblioteca_.ObterAbastecimento2(&registro))) return nullptr;

  LeituraAbastecimentoIonics leitura;
  leitura.bico = bico.Texto();
  leitura.volume = registro.volume;
  leitura.valor = registro.valor;
  leitura.precoUnitario = registro.precoUnitario;
  leitura.quartoValor = registro.quartoValor;
  leitura.encerrante = registro.encerrante;
  leitura.dataHora = dataHora.Texto();
  leitura.cartao1 = cartao1.Texto();
  leitura.cartao2 = cartao2.Texto();
  return AbastecimentoIonics(leitura);
}

}  // namespace korvane
