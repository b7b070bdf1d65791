#pragma once
// Makes the product, price and card entities known to class-SQL before any
// query names them.

namespace korvane {

void RegistraEntidadesPricing();

}  // namespace korvane
