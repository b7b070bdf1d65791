// imprime-ticket: prints the ticket of a stored fueling on a printer port, or
// on the trigger printer of the fueling's nozzle, as the print queue would,
// so that a station's printer can be tried by hand. Reads the database only.
#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/configuracao_banco.hpp"
#include "core/log.hpp"
#include "core/utils_db.hpp"
#include "forecourt/abastecimento_dao.hpp"
#include "forecourt/bico_dao.hpp"
#include "pos/abastecimento_impressora.hpp"
#include "pos/impressora_disparo_dao.hpp"
#include "pos/inteiro_texto.hpp"
#include "pos/nao_fiscal_business.hpp"
#include "pos/ticket_abastecimento.hpp"

namespace {

using namespace korvane;

constexpr const char* kUso =
    "uso: imprime-ticket ABASTECIMENTO [--porta PORTA] [--modelo MODELO] [--baud N]\n"
    "                    [--colunas N] [--ini ARQUIVO] [SEM_IMPRESSAO]\n"
    "Imprime o ticket do abastecimento (CONTROLE) na impressora de disparo do seu bico,\n"
    "ou na PORTA dada (COM1, /dev/ttyUSB0, TCP:host[:porta], host:porta, RAW:fila, arquivo).\n"
    "A conexão com o banco vem de ARQUIVO (seção \"BANCO DE DADOS\") ou da do serviço.\n"
    "--colunas aceita de 20 a 200. Com SEM_IMPRESSAO o ticket vai para $KORVANE_HOME/Relatorios,\n"
    "sem impressora.\n";

// The widths receipt printers have; a wider ticket only wastes memory.
constexpr std::int32_t kColunasMinimo = 20;
// Both limits are accepted values: 20 and 200 pass, 19 and 201 do not.
constexpr std::int32_t kColunasMaximo = 200;

// What the command line asked for. An empty optional means the option was not given, which
// Executa, Conecta and GravaTicket treat differently from a given value.
struct Opcoes {
  std::int32_t abastecimento = 0;
  // When empty, the printer comes from the fueling's nozzle. The modelo and baud fields matter
  // just when a port is given.
  std::optional<std::string> porta;
  std::string modelo;
  std::int32_t baud = 9600;
  // When empty, the printer's own width is kept.
  std::optional<std::int32_t> colunas;
  std::optional<std::string> ini;
  bool semImpressao = false;
};

// Returns nullopt for any command line it does not accept, and main then prints the usage and
// exits with 2. It touches neither database nor printer.
std::optional<Opcoes> LeOpcoes(int argc, char** argv) {
  Opcoes o;
  bool temAbastecimento = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // An option that needs a value but comes last matches no option branch. Its leading '-' also
    // keeps it from being read as the fueling, so it ends in the final else as an error.
    const bool temValor = i + 1 < argc;
    if (a == "SEM_IMPRESSAO") {
      o.semImpressao = true;
    } else if (a == "--porta" && temValor) {
      o.porta = argv[++i];
    } else if (a == "--modelo" && temValor) {
      o.modelo = argv[++i];
    } else if (a == "--baud" && temValor) {
      o.baud = InteiroOuPadrao(argv[++i], -1);
    } else if (a == "--colunas" && temValor) {
      // Text that is not a number becomes -1, which is below the minimum, so "abc" gets the same
      // message as 19. A value such as -5 is taken here as the width and not as another option.
      o.colunas = InteiroOuPadrao(argv[++i], -1);
      if (*o.colunas < kColunasMinimo || *o.colunas > kColunasMaximo) {
        // The index has already moved on to the value, so argv[i] is the text the user typed.
        std::cerr << "--colunas " << argv[i] << " inválido: informe de " << kColunasMinimo << " a " << kColunasMaximo
                  << " colunas.\n";
        return std::nullopt;
      }
    } else if (a == "--ini" && temValor) {
      o.ini = argv[++i];
    } else if (!temAbastecimento && !a.empty() && a[0] != '-') {
      o.abastecimento = InteiroOuPadrao(a, 0);
      // Zero, a negative number or unreadable text is refused here, so Executa gets a positive
      // code. A second bare word falls to the else below, since one fueling is printed per run.
      if (o.abastecimento <= 0) return std::nullopt;
      temAbastecimento = true;
    } else {
      return std::nullopt;
    }
  }
  if (!temAbastecimento) return std::nullopt;
  return o;
}

// Without --ini the connection is the service's own. With it, failure is reported through the
// conectado flag, and throwing here makes main exit with 3.
std::unique_ptr<Conexao> Conecta(const Opcoes& o) {
  if (!o.ini) return UtilsDB::getConexao("imprime-ticket");
  const ConfiguracaoBanco c = LeConfiguracaoBanco(*o.ini);
  bool conectado = false;
  auto conexao = UtilsDB::getConexao(conectado, c.ip, c.nomeBase, c.porta, "imprime-ticket", c.usuario, c.senha);
  if (!conectado) throw std::runtime_error("Erro ao conectar no banco de dados (" + *o.ini + ")");
  return conexao;
}

// SEM_IMPRESSAO: the ticket's lines go to a report file; no printer is needed.
int GravaTicket(Conexao& conexao, const Opcoes& o) {
  // Read outside the try: a failure to read the ticket goes up to main and exits with 3, while a
  // failure to write the report exits with 1. Without --colunas the width is that of a default
  // ImpressoraEscPos.
  const auto linhas = LeTicketAbastecimento(conexao, o.abastecimento, o.colunas.value_or(ImpressoraEscPos().Colunas()));
  try {
    const auto arquivo = GravaRelatorioGerencial(linhas);
    std::cout << "SEM_IMPRESSAO: ticket do abastecimento " << o.abastecimento << " gravado em " << arquivo.string()
              << ".\n";
    return 0;
  } catch (const std::exception& e) {
    EscreveLog("Erro ao gravar relatorio SEM_IMPRESSAO - " + std::string(e.what()));
    std::cerr << "SEM_IMPRESSAO: ticket do abastecimento " << o.abastecimento << " não gravado: " << e.what()
              << ".\n";
    return 1;
  }
}

// Returns 0 when the ticket was printed or written and 1 when it was not. Exceptions are left to
// main.
int Executa(const Opcoes& o) {
  auto conexao = Conecta(o);
  const auto abastecimento = TAbastecimentoDao(*conexao, false).Read(Variante(o.abastecimento));
  // A fueling that does not exist comes back as an object whose code is 0, not as a null pointer.
  if (abastecimento->abt_cd_abastecimento == 0) {
    std::cerr << "Abastecimento " << o.abastecimento << " não encontrado.\n";
    return 1;
  }

  // Decided before any printer is looked up, so a report works for a nozzle without a printer, and
  // a --porta given along with it is not used.
  if (o.semImpressao) return GravaTicket(*conexao, o);

  std::unique_ptr<ImpressoraEscPos> impressora;
  if (o.porta) {
    // A printer record made in memory from the options and never saved, so both ways go through
    // the same getDevice.
    TImpressoraDisparo manual;
    manual.imd_ds_porta = *o.porta;
    manual.imd_ds_modelo = o.modelo;
    manual.imd_cd_velocidade_porta = o.baud;
    manual.imd_bl_corta_papel = true;
    impressora = manual.getDevice();
  } else {
    const auto bico = TBicoDao(*conexao, false).Read(Variante(abastecimento->abt_cd_bico));
    // Zero or less means that the nozzle has no trigger printer.
    if (bico->bic_cd_impressora_disparo <= 0) {
      std::cerr << "O bico " << abastecimento->abt_cd_bico
                << " não tem impressora de disparo; informe a porta com --porta.\n";
      return 1;
    }
    impressora = TImpressoraDisparoDao(*conexao, false).Read(Variante(bico->bic_cd_impressora_disparo))->getDevice();
  }
  // Must come before printing, since the printer is handed over below.
  if (o.colunas) impressora->ColunasFonteNormal = *o.colunas;
  // Copied now because std::move leaves impressora null, and both messages below still need the
  // port.
  const std::string porta = impressora->Porta();

  if (ImprimeTicketAbastecimento(*conexao, o.abastecimento, std::move(impressora))) {
    std::cout << "Ticket do abastecimento " << o.abastecimento << " impresso em " << porta << ".\n";
    return 0;
  }
  std::cerr << "Ticket não impresso em " << porta << "; veja o log " << CaminhoArquivoLog() << ".\n";
  return 1;
}

}  // namespace

// Exit codes: 0 done, 1 not printed or not written, 2 wrong usage, 3 an exception such as a failed
// connection.
int main(int argc, char** argv) {
  // Asked for: the usage on standard output, and no error.
  for (int i = 1; i < argc; ++i) {
    // Looked for before parsing, so "41 --help" shows the usage and exits with 0 without opening
    // the database.
    if (std::string_view(argv[i]) == "--help") {
      std::cout << kUso;
      return 0;
    }
  }
  const auto opcoes = LeOpcoes(argc, argv);
  if (!opcoes) {
    std::cerr << kUso;
    return 2;
  }
  DefineEcoNoTerminal(true);
  try {
    return Executa(*opcoes);
  } catch (const std::exception& e) {
    std::cerr << "Erro: " << e.what() << "\n";
    return 3;
  }
}
