/*
 * Hands out the one shared set of request services, built on first use.
 */
#include "game/state/request_services.h"

namespace game {

RequestServices& Services() {
    static RequestServices services;
    return services;
}

}  // namespace game
