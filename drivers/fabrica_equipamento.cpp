/*
 * Finds the driver for a protocol text in a constant table and creates it. Each line of the table
 * joins the text to a creation function and tells whether the nozzle list must be loaded first.
 * The caller's share of that list is moved through the function into the new driver, which is
 * returned as the common interface.
 */
#include "drivers/fabrica_equipamento.hpp"

#include <array>
#include <stdexcept>

#include "drivers/companytec/cbc04.hpp"
#include "drivers/companytec/cbc06.hpp"
#include "drivers/controltech/controltech.hpp"
#include "drivers/eztech/eztech.hpp"
#include "drivers/fusion/fusion.hpp"
#include "drivers/hiro/hiro.hpp"
#include "drivers/horustech/horustech.hpp"
#include "drivers/ionics/ionics.hpp"
#include "drivers/vltech/vltech.hpp"

namespace korvane {
namespace {

using Criador = std::unique_ptr<IEquipamento> (*)(std::shared_ptr<ListaBicos> bicos, bool atualizarHorario);

// The lambdas of the table capture nothing, so they convert to the plain pointer Criador and the
// table can be constexpr.
struct Driver {
  const char* protocolo;
  bool exigeBicos;
  Criador criar;
};

// In the order the protocols are tried. A new family only fills its line.
constexpr std::array<Driver, 9> kDrivers{{
    {"IDENTFID2", false,
     [](std::shared_ptr<ListaBicos> bicos, bool atualizarHorario) -> std::unique_ptr<IEquipamento> {
       return std::make_unique<TCBC06>(std::move(bicos), atualizarHorario);
     }},
    {"CBCPROTOCOLO", false,
     [](std::shared_ptr<ListaBicos> bicos, bool atualizarHorario) -> std::unique_ptr<IEquipamento> {
       return std::make_unique<TCBC04>(std::move(bicos), atualizarHorario);
     }},
    {"CTECH", false,
     [](std::shared_ptr<ListaBicos> bicos, bool) -> std::unique_ptr<IEquipamento> {
       // The clock switch is not passed on, as this constructor takes only the list; the unnamed
       // parameter stays so that the lambda fits Criador.
       return std::make_unique<TControlTech>(std::move(bicos));
     }},
    {"IONICS", true,
     [](std::shared_ptr<ListaBicos> bicos, bool) -> std::unique_ptr<IEquipamento> {
       return std::make_unique<TIONICS>(std::move(bicos));
     }},
    {"EZTECH", true,
     [](std::shared_ptr<ListaBicos> bicos, bool atualizarHorario) -> std::unique_ptr<IEquipamento> {
       return std::make_unique<TEztech>(std::move(bicos), atualizarHorario);
     }},
    {"HIRO", true,
     [](std::shared_ptr<ListaBicos> bicos, bool) -> std::unique_ptr<IEquipamento> {
       return std::make_unique<THIRO>(std::move(bicos));
     }},
    {"FUSION", true,
     [](std::shared_ptr<ListaBicos> bicos, bool) -> std::unique_ptr<IEquipamento> {
       return std::make_unique<TFusion>(std::move(bicos));
     }},
    {"VLTECH", true,
     [](std::shared_ptr<ListaBicos> bicos, bool) -> std::unique_ptr<IEquipamento> {
       return std::make_unique<TVLTECH>(std::move(bicos));
     }},
    // Always sets the clock, whatever the controller's switch says.
    {"HORUSTECH", true,
     [](std::shared_ptr<ListaBicos> bicos, bool) -> std::unique_ptr<IEquipamento> {
       return std::make_unique<THORUSTECH>(std::move(bicos), true);
     }},
}};

}  // namespace

std::unique_ptr<IEquipamento> CriaEquipamento(const std::string& protocolo, std::shared_ptr<ListaBicos> bicos,
                                              bool atualizarHorario) {
  // The first equal line decides, so a protocol text repeated further down would never be reached.
  for (const Driver& driver : kDrivers) {
    if (protocolo != driver.protocolo) continue;
    // Tested after the match and before the move: an unknown protocol answers null even without a
    // list, and a driver that requires the list is not built without it. An empty but loaded list
    // passes, as only the pointer is tested.
    if (driver.exigeBicos && !bicos) throw std::runtime_error("Função LerBicos não foi chamada.");
    return driver.criar(std::move(bicos), atualizarHorario);
  }
  return nullptr;
}

}  // namespace korvane
