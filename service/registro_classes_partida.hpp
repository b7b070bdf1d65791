#pragma once

namespace korvane {

// The shared customer, vehicle, product, employee, point-of-sale, printer,
// seal and device records enter the run-time class registry, for the code of
// the suite that asks for a class by name. Run once at process start; a
// later call changes nothing.
void RegistraClassesNaPartida();

}  // namespace korvane
