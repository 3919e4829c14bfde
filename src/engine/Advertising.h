#pragma once
// The advertising client: placements shown full screen, one after another.
#include <functional>
#include <string>

enum class ShowResult { Failed, Skipped, Finished };

class AdvertisingClient {
  public:
    virtual ~AdvertisingClient() = default;
    virtual void Initialize(const std::string& gameId, bool testMode) = 0;
    virtual bool IsReady() const = 0;
    virtual void Show(const std::string& placementId) = 0;
    virtual void Show(const std::string& placementId, std::function<void(ShowResult)> resultCallback) = 0;
};
