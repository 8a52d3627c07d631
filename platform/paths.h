#pragma once

#include <string>
#include <string_view>

namespace kavrell {

// Turns a path text as the game writes it ("c:\kv\dat\kavrequp.eqp") into a path of this
// system. On Windows the text is used as it stands. Elsewhere a backslash separates folders,
// and a drive letter resolves to the drive folder of the Wine prefix ($WINEPREFIX, or ~/.wine),
// matching each name exactly first and then without regard to case.
[[nodiscard]] std::string resolvePath(std::string_view text);

} // namespace kavrell
