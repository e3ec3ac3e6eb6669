/*
 * Turns the ad enums and errors into fixed text and defines the two named ad sizes. The enum
 * versions return views of string literals, which stay valid for the whole run; the one for
 * AdError builds a new string from them.
 */
#include "adnet/Types.h"

namespace adnet {

// Defined out here because AdSize is still incomplete inside its own braces, where a static member
// of its own type can only be declared.
const AdSize AdSize::Banner{320, 50};
const AdSize AdSize::MediumRectangle{300, 250};

std::string_view ToString(AdFormat format) {
    switch (format) {
        case AdFormat::None:
            return "none";
        case AdFormat::Banner:
            return "banner";
        case AdFormat::Interstitial:
            return "interstitial";
        case AdFormat::Rewarded:
            return "rewarded";
        case AdFormat::AppOpen:
            return "app-open";
        case AdFormat::Native:
            return "native";
    }
    // Reached only by a value that is no enumerator, such as a cast integer. With no default case,
    // compilers can warn when a new format is left out.
    return "?";
}

std::string_view ToString(AdPosition position) {
    switch (position) {
        case AdPosition::Top:
            return "top";
        case AdPosition::Bottom:
            return "bottom";
        case AdPosition::TopLeft:
            return "top-left";
        case AdPosition::TopRight:
            return "top-right";
        case AdPosition::BottomLeft:
            return "bottom-left";
        case AdPosition::BottomRight:
            return "bottom-right";
        case AdPosition::Center:
            return "center";
    }
    return "?";
}

std::string_view ToString(ErrorCode code) {
    switch (code) {
        case ErrorCode::Internal:
            return "INTERNAL_ERROR";
        case ErrorCode::InvalidRequest:
            return "INVALID_REQUEST";
        case ErrorCode::NetworkError:
            return "NETWORK_ERROR";
        case ErrorCode::NoFill:
            return "NO_FILL";
        case ErrorCode::NotReady:
            return "AD_NOT_READY";
        case ErrorCode::ShowInProgress:
            return "SHOW_IN_PROGRESS";
        case ErrorCode::Destroyed:
            return "AD_DESTROYED";
    }
    return "UNKNOWN";
}

std::string AdError::ToString() const {
    // The adnet:: is needed: inside this member, plain ToString finds the member itself, which
    // hides the free functions.
    return "Code: " + std::to_string(codeNumber()) + " (" + std::string(adnet::ToString(code_)) +
           "), Message: " + message_ + ", Domain: " + std::string(domain());
}

}  // namespace adnet
