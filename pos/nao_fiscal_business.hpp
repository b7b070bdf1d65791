#pragma once
// Non-fiscal printing: a free text on a receipt printer outside the fiscal
// documents, optionally under the company's header and over a date line.
// With the command-line word "SEM_IMPRESSAO" the text goes to a report file
// under the station's "Relatorios" folder instead.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/utils_db.hpp"
#include "data/empresa.hpp"
#include "pos/configuracao_nao_fiscal.hpp"
#include "pos/impressora_escpos.hpp"

namespace korvane {

class TNaoFiscalBusiness {
 public:
  // Reads the local POS's non-fiscal keys and the company record now (later
  // changes do not reach this object). pDevice, when given, is owned from
  // now on; without one the POS's own printer is configured. Database errors
  // and the component's refusal of a speed are thrown.
  TNaoFiscalBusiness(Conexao& pConexao, std::unique_ptr<ImpressoraEscPos> pDevice = nullptr);
  ~TNaoFiscalBusiness();
  TNaoFiscalBusiness(const TNaoFiscalBusiness&) = delete;
  TNaoFiscalBusiness& operator=(const TNaoFiscalBusiness&) = delete;

  // Prints the lines (one copy, two with pRepete), the company header above
  // them when pCabecalho and pCabecalhoRodapeTef, the date line under them
  // when pCabecalhoRodapeTef and the key IMPRIME_DATA_HORA_REL_GERENCIAL is
  // exactly "SIM". True when the printer was activated, its status allowed
  // printing and every copy printed. A printer that cannot be reached, or
  // reports no paper, off line or an open cover, is logged and gives false;
  // the printer is left inactive in every case. In file mode: false.
  bool ImprimeTexto(const std::vector<std::string>& pTexto, bool pRepete, bool pCabecalho, bool pCabecalhoRodapeTef);

  ImpressoraEscPos& Device() const { return *vDevice; }

 private:
  Conexao& vConexao;
  std::unique_ptr<ImpressoraEscPos> vDevice;
  std::unique_ptr<TConfigPistaNaoFiscal> vConfiguracaoNaoFiscal;
  std::unique_ptr<TEmpresa> vEmpresa;
};

// The five header lines of the company at width W: name, street and number,
// postcode, city and state (each centred), then "CNPJ:" and the CNPJ in
// columns 1 to 25 and "IE:" with the unmasked state registration
// right-aligned in the rest (nothing of it when W is 25 or less).
std::vector<std::string> LinhasCabecalhoEmpresa(const TEmpresa& empresa, int W);

// The folder of the "SEM_IMPRESSAO" report files: C:\Korvane\Relatorios.
std::filesystem::path PastaRelatorios();

// Saves the lines, one per line, as a new report file named after the local
// time ("RelatorioGerencial_yyyy_mm_dd-hhnnzzz.txt", "_2", "_3"... added when
// that name is taken) and returns its path; throws when it cannot be written.
std::filesystem::path GravaRelatorioGerencial(const std::vector<std::string>& linhas);

}  // namespace korvane
