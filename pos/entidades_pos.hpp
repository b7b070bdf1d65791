#pragma once
// Makes the POS, till, seal, trigger-printer and print-request entities
// known to class-SQL before any query names them.

namespace korvane {

void RegistraEntidadesPos();

}  // namespace korvane
