#include <algorithm>
#include <chrono>

#include "platform/porta_impressora_tipos.hpp"
#include "platform/processes.hpp"

namespace korvane::platform {

namespace {

// The system print queue: the bytes of one document are gathered and
// handed to `lp -d <name> -o raw` as one job when the document ends.
class PortaRaw : public PortaImpressora {
 public:
  PortaRaw(EnderecoImpressora endereco, std::chrono::milliseconds limite)
      : endereco_(std::move(endereco)), limite_(limite) {}

  void Escreve(std::string_view dados) override { trabalho_.append(dados); }
  bool PodeLer() const override { return false; }
  bool Le(std::string&, std::size_t, std::chrono::milliseconds) override { return false; }

  void Conclui() override {
    if (trabalho_.empty()) return;
    const std::string trabalho = std::move(trabalho_);
    trabalho_.clear();
    const ProgramRun r = RunProgramWithInput({"lp", "-d", endereco_.local, "-o", "raw"}, trabalho, limite_);
    if (r.status == 0) return;
    const std::string prefixo = "Erro ao enviar o trabalho à impressora \"" + endereco_.texto + "\": ";
    if (r.timedOut) throw ErroPortaImpressora(prefixo + "o programa lp não terminou a tempo");
    std::string saida = r.output;
    while (!saida.empty() && (saida.back() == '\n' || saida.back() == '\r' || saida.back() == ' ')) saida.pop_back();
    if (r.status < 0 && saida.empty()) throw ErroPortaImpressora(prefixo + "não foi possível executar o programa lp");
    throw ErroPortaImpressora(prefixo + "lp terminou com código " + std::to_string(r.status) +
                              (saida.empty() ? std::string() : ": " + saida));
  }

 private:
  EnderecoImpressora endereco_;
  std::chrono::milliseconds limite_;
  std::string trabalho_;
};

}  // namespace

std::unique_ptr<PortaImpressora> AbrePortaRawImpressora(const EnderecoImpressora& endereco,
                                                        const OpcoesPortaImpressora& opcoes) {
  // The queue answers through lp only when a job is sent; a spooler busy
  // with other work gets a longer wait than a printer port.
  return std::make_unique<PortaRaw>(endereco, std::max<std::chrono::milliseconds>(opcoes.tempoLimite,
                                                                                  std::chrono::seconds(10)));
}

}  // namespace korvane::platform
