#pragma once
// Makes the POS and till entities known to class-SQL before any query names them.

namespace korvane {

void RegistraEntidadesPos();

}  // namespace korvane
