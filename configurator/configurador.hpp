#pragma once
// The configurator run of "CONFIG".
#include <functional>
#include <memory>
#include <string>

#include "platform/main_thread_dispatcher.hpp"

namespace korvane {

// "Leitura DEBUG" starts the service's worker inside the configurator; the
// worker hands its reading cycles to `principal`, which the window runs
// between its events. Releasing the result ends the worker and waits for it,
// while the window's thread still runs the cycle in progress.
using LeituraDebug = std::shared_ptr<void>;
using IniciaLeituraDebug = std::function<LeituraDebug(platform::MainThreadDispatcher& principal)>;

// Shows the configurator window against the station database until it is
// closed; returns the process exit code. versao: the text of the version label.
int ExecutaConfigurador(std::string versao, IniciaLeituraDebug iniciaLeituraDebug);

}  // namespace korvane
