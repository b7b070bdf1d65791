#pragma once
// The shared employee, vehicle, product and customer records of this
// subsystem enter the run-time class registry at process start, before the
// command line is looked at. The point-of-sale records and the device
// record are entered by their own subsystems the same way.

namespace korvane {

// TFuncionario, TClienteVeiculo, TProduto and TClienteBean, in that order;
// a later call changes nothing.
void RegistraClassesPricing();

}  // namespace korvane
