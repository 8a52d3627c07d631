#include "program.h"

namespace kavrell {

Program::Program(Reporter& reporter)
    : dispatcher(window, channels, reporter), units(window, channels),
      full(window, channels, reporter, units), fast(window, channels, units) {
    units.bindTo(dispatcher);
    full.bindTo(dispatcher);
    fast.bindTo(dispatcher);
}

} // namespace kavrell
