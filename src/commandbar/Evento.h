#pragma once

#include <functional>
#include <vector>

// A control's event as VB raises it: the host's handlers run in the raising code, so an error a
// handler raises reaches the raiser, which decides whether to swallow it.
template <class... Args>
class Evento {
public:
    using Manejador = std::function<void(Args...)>;
    void Conectar(Manejador manejador) { manejadores_.push_back(std::move(manejador)); }
    void Desconectar() { manejadores_.clear(); }
    void Disparar(Args... args) const {
        const auto copia = manejadores_;  // a handler may connect or disconnect others
        for (const auto& m : copia) m(args...);
    }

private:
    std::vector<Manejador> manejadores_;
};
