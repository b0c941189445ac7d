// The page opens no file by name: every file reaches the core through a descriptor that the
// page serves. Nothing here opens one, so a name always names no file.

#include "checker/source.h"

namespace tarvolt {

Source Source::named(std::string_view) {
    return failed(OpenFailure::NotFound);
}

}  // namespace tarvolt
