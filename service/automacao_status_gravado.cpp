// What the status read last wrote for each controller's nozzles: an idle
// turn sends no write, and the gate's statement checks the rows instead.
#include <algorithm>

#include "service/automacao.hpp"

namespace korvane {
namespace {

bool MesmosValores(const pg::Params& a, const pg::Params& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const pg::Value& x, const pg::Value& y) {
    return x.IsNull() == y.IsNull() && (x.IsNull() || x.Text() == y.Text());
  });
}

}  // namespace

bool TAutomacao::StatusMudou(std::int32_t concentrador, const std::vector<const TBico*>& bicos) const {
  const auto gravado = statusGravado_.find(concentrador);
  return gravado == statusGravado_.end() ||
         !MesmosValores(gravado->second, TBicoDao::ConsultaTotaisStatus(bicos).params);
}

void TAutomacao::GravaStatus(std::int32_t concentrador, const std::vector<const TBico*>& bicos) {
  statusGravado_.erase(concentrador);
  vBicoDao_->AtualizaTotaisStatus(bicos);
  statusGravado_[concentrador] = TBicoDao::ConsultaTotaisStatus(bicos).params;
}

}  // namespace korvane
