#pragma once
// Makes the forecourt entities known to class-SQL before any query names them.

namespace korvane {

void RegistraEntidadesForecourt();

}  // namespace korvane
