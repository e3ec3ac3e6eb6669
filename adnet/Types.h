/*
 * Holds the plain value types that pass between game code and the ad network: requests and
 * configuration going in, errors, rewards and status coming back. Requests and configurations are
 * put together by chained builders, whose Build hands out a copy. Failures travel as an ErrorCode
 * with a message, held in an optional inside the event arguments. Nothing here takes a lock.
 */
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace adnet {

enum class AdFormat { None, Banner, Interstitial, Rewarded, AppOpen, Native };
std::string_view ToString(AdFormat format);

// Screen positions of a banner.
enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };
std::string_view ToString(AdPosition position);

// Sizes in density-independent pixels.
struct AdSize {
    int width = 0;
    int height = 0;
    // Compares both fields, so any size of 320 by 50 equals Banner however it was made.
    bool operator==(const AdSize&) const = default;
    static const AdSize Banner;           // 320x50
    static const AdSize MediumRectangle;  // 300x250
};

// The orientations the platform reports; app-open creatives are chosen by it.
enum class ScreenOrientation {
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeLeft = 3,
    LandscapeRight = 4,
    AutoRotation = 5
};

// ---- errors ----

enum class ErrorCode {
    // The numbers are written out because codeNumber and the error text expose them; reordering
    // the names must not change them.
    Internal = 0,
    InvalidRequest = 1,
    NetworkError = 2,
    NoFill = 3,
    NotReady = 4,        // shown before it loaded, or shown twice
    ShowInProgress = 5,  // another full-screen ad is on screen
    Destroyed = 6,
};
std::string_view ToString(ErrorCode code);  // "NO_FILL", ...

class AdError {
public:
    AdError(ErrorCode code, std::string message) : code_(code), message_(std::move(message)) {}
    ErrorCode code() const { return code_; }
    int codeNumber() const { return static_cast<int>(code_); }
    const std::string& message() const { return message_; }
    static constexpr std::string_view domain() { return "adnet"; }
    // "Code: 3 (NO_FILL), Message: No ad to show., Domain: adnet"
    std::string ToString() const;

private:
    ErrorCode code_;
    std::string message_;
};

// Adds no data, only a distinct type: a plain AdError does not convert to it, so a load callback
// cannot be handed another kind of error by mistake.
class LoadAdError : public AdError {
public:
    using AdError::AdError;
};

// ---- requests ----

// Process-wide targeting. Unspecified is the network's -1: neither child-directed nor not.
enum class TagForChildDirectedTreatment { Unspecified = -1, False = 0, True = 1 };

struct RequestConfiguration {
    TagForChildDirectedTreatment tagForChildDirectedTreatment = TagForChildDirectedTreatment::Unspecified;
    std::vector<std::string> testDeviceIds;
    bool operator==(const RequestConfiguration&) const = default;

    // Only declared here: the builder holds a RequestConfiguration by value, which needs the
    // finished type.
    class Builder;
};

class AdRequest {
public:
    const std::map<std::string, std::string>& extras() const { return extras_; }

    class Builder;

private:
    // Only the nested Builder can add entries; a default-made request has none.
    std::map<std::string, std::string> extras_;
};

class RequestConfiguration::Builder {
public:
    Builder& SetTagForChildDirectedTreatment(TagForChildDirectedTreatment tag) {
        c_.tagForChildDirectedTreatment = tag;
        return *this;
    }
    Builder& SetTestDeviceIds(std::vector<std::string> ids) {
        // Replaces the whole list; a second call does not add to the first.
        c_.testDeviceIds = std::move(ids);
        return *this;
    }
    RequestConfiguration Build() const { return c_; }

private:
    RequestConfiguration c_;
};

class AdRequest::Builder {
public:
    Builder& AddExtra(std::string key, std::string value) {
        // A key given twice keeps the last value.
        r_.extras_[std::move(key)] = std::move(value);
        return *this;
    }
    // The copy leaves the builder usable: extras added later do not reach requests already built.
    AdRequest Build() const { return r_; }

private:
    AdRequest r_;
};

// ---- callback arguments ----

struct EventArgs {};

struct AdFailedToLoadEventArgs : EventArgs {
    std::optional<LoadAdError> loadAdError;
};
struct AdErrorEventArgs : EventArgs {
    std::optional<AdError> adError;
};
// The EventArgs base counts as the first element in brace initialisation, hence the leading {} in
// {{}, "coins", 10}.
struct Reward : EventArgs {
    std::string type;
    double amount = 0;
};
struct AdValue {
    enum class Precision { Unknown = 0, Estimated = 1, PublisherProvided = 2, Precise = 3 };
    std::string currencyCode;
    // A value of 1250 with currency USD is 0.00125 dollars.
    int64_t value = 0;  // micros of the currency
    Precision precision = Precision::Estimated;
};
struct AdValueEventArgs : EventArgs {
    AdValue adValue;
};

// ---- initialisation ----

enum class AdapterState { NotReady = 0, Ready = 1 };

struct AdapterStatus {
    AdapterState initializationState = AdapterState::NotReady;
    std::string description;
    int latencyMillis = 0;
};

class InitializationStatus {
public:
    explicit InitializationStatus(std::map<std::string, AdapterStatus> adapters)
        : adapters_(std::move(adapters)) {}
    // Refers into this object, so copy the map to keep it longer.
    const std::map<std::string, AdapterStatus>& getAdapterStatusMap() const { return adapters_; }

private:
    std::map<std::string, AdapterStatus> adapters_;
};

}  // namespace adnet
