#pragma once
// What the ControlTech driver tests share: the fake vendor library copied
// into a throwaway station folder, where the driver's binding looks for it,
// the fake's control exports, a fueling record built field by field, and
// the driver's nozzles.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "drivers/tests/chamadas_fake.hpp"
#include "core/log.hpp"
#include "drivers/biblioteca/biblioteca_fornecedor.hpp"
#include "drivers/controltech/controltech.hpp"
#include "drivers/tests/eztech_teste.hpp"
#include "testsupport/temp_korvane_home.hpp"

namespace korvane::testing {

// A fueling record of the library, 101 characters, every field in its place.
struct RegistroControlTech {
  char valido = 'o';
  char situacao = 'F';  // "A": nothing finished
  std::string registro = "0042";
  std::string bico = "03";
  std::string hora = "14", minuto = "05", segundo = "09";
  std::string dia = "25", mes = "03", ano = "24";
  std::string codVirgula = "3";
  std::string preco = "5499";
  std::string volume = "00010500";
  std::string valor = "00057740";
  std::string encerranteBaixo = "12345678";
  std::string cartao = "ABCD1234";
  std::string encerranteAlto = "07";

  std::string Texto() const {
    std::string t(101, '0');
    const auto poe = [&t](std::size_t inicio, const std::string& campo) { t.replace(inicio - 1, campo.size(), campo); };
    t[0] = valido;
    t[5] = situacao;
    poe(7, registro);
    poe(11, bico);
    poe(13, hora + minuto + segundo);
    poe(19, dia + mes + ano);
    poe(25, codVirgula);
    poe(27, preco);
    poe(31, volume);
    poe(39, valor);
    poe(47, encerranteBaixo);
    poe(63, cartao);
    poe(92, encerranteAlto);
    return t;
  }
};

// The configuration record with these eight two-digit places.
inline std::string RegistroConfig(const std::vector<std::string>& lugares) {
  std::string r = "CFG0001" + std::string(18, '0');
  const std::size_t posicoes[] = {8, 10, 12, 14, 17, 19, 21, 23};
  for (std::size_t i = 0; i < lugares.size() && i < 8; ++i) r.replace(posicoes[i] - 1, 2, lugares[i]);
  return r;
}

class FakeControlTech {
 public:
  // biblioteca: the fake to install; none leaves the folder without one.
  explicit FakeControlTech(
      std::optional<std::filesystem::path> biblioteca = std::filesystem::path(CONTROLTECH_FAKE_SO)) {
    if (!biblioteca) return;
    const auto destino = home_.Path() / "INTERFACE" / "ControlTech32.so";
    fake_ = InstalaFake(*biblioteca, destino);
    Liga(reinicia_, "CtFakeReinicia");
    Liga(config_, "CtFakeDefineConfig");
    Liga(abastecimento_, "CtFakeEnfileiraAbastecimento");
    Liga(pendentes_, "CtFakeAbastecimentosPendentes");
    Liga(status_, "CtFakeDefineStatus");
    Liga(encerrantes_, "CtFakeDefineEncerrantes");
    Liga(proximo_, "CtFakeProximoResultado");
    Liga(chamadas_, "CtFakeChamadas");
    Liga(excesso_, "CtFakeDefineExcesso");
    reinicia_();
  }
  FakeControlTech(const FakeControlTech&) = delete;
  FakeControlTech& operator=(const FakeControlTech&) = delete;

  void Reinicia() {
    reinicia_();
    vistas_ = 0;
  }
  void Config(std::int32_t i1, std::int32_t i2, const std::string& registro, std::int32_t resultado = 0) {
    config_(i1, i2, registro.data(), static_cast<std::int32_t>(registro.size()), resultado);
  }
  void Abastecimento(const std::string& registro) {
    abastecimento_(registro.data(), static_cast<std::int32_t>(registro.size()));
  }
  std::int32_t Pendentes() { return pendentes_(); }
  void Status(std::int32_t indice, const std::string& dados, std::int32_t resultado = 0) {
    status_(indice, dados.data(), static_cast<std::int32_t>(dados.size()), resultado);
  }
  void Encerrantes(std::int32_t bico, const std::string& registro, std::int32_t resultado = 0) {
    encerrantes_(bico, registro.data(), static_cast<std::int32_t>(registro.size()), resultado);
  }
  // Buffers get up to bytes more than their declared size from now on.
  void Excesso(std::int32_t bytes) { excesso_(bytes); }
  void ProximoResultado(const std::string& funcao, std::int32_t codigo) { proximo_(funcao.c_str(), codigo); }
  // The exports called since the last look, in order.
  std::vector<std::string> Chamadas() {
    return NovasChamadas(chamadas_, vistas_);
  }

  std::shared_ptr<ListaBicos> Bicos() { return bicos_; }
  TBico& AdicionaBico(const std::string& codigo, const std::string& codVirgula = "3") {
    bicos_->push_back(NovoBico(codigo, codVirgula));
    return *bicos_->back();
  }

 private:
  template <class F>
  void Liga(F& destino, const char* nome) {
    LigaControle(*fake_, destino, nome);
  }

  TempKorvaneHome home_;
  std::optional<BibliotecaFornecedor> fake_;
  std::shared_ptr<ListaBicos> bicos_ = std::make_shared<ListaBicos>();
  std::size_t vistas_ = 0;

  void (*reinicia_)() = nullptr;
  void (*config_)(std::int32_t, std::int32_t, const char*, std::int32_t, std::int32_t) = nullptr;
  void (*abastecimento_)(const char*, std::int32_t) = nullptr;
  std::int32_t (*pendentes_)() = nullptr;
  void (*status_)(std::int32_t, const char*, std::int32_t, std::int32_t) = nullptr;
  void (*encerrantes_)(std::int32_t, const char*, std::int32_t, std::int32_t) = nullptr;
  void (*proximo_)(const char*, std::int32_t) = nullptr;
  std::int32_t (*chamadas_)(char*, std::int32_t) = nullptr;
  void (*excesso_)(std::int32_t) = nullptr;
};

// The fake controller with a driver over its nozzles.
class ControlTechTeste : public ::testing::Test {
 protected:
  // Connects over serial port 1 with the configuration already set.
  bool Conecta(TControlTech& equipamento) {
    return equipamento.Conectar(TModeloEquipamento::SEMMODELO, TEquipamentoProtocolo::Serial, TTipoStringFull::UMCARTAO,
                                "1", "");
  }
  bool Log(const std::string& linha) { return TextoLog().find(RemoveAcentos(linha)) != std::string::npos; }

  FakeControlTech fake;
  TControlTech driver{fake.Bicos()};
};

}  // namespace korvane::testing
