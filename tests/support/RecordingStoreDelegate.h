// A store delegate for tests: every result the store reports, in order, as "finish:ID",
// "buy:ID" or "restore:N".
#pragma once

#include "InApp/AppStoreUtil.h"

#include <string>
#include <vector>

namespace quilltest {

class RecordingStoreDelegate : public AppStoreUtilDelegate {
public:
    void appStoreUtilCallbackDidFinishStoreOperation(const std::string& productId) override
    {
        heard.push_back("finish:" + productId);
    }
    void appStoreUtilCallbackDidBuyItem(const std::string& productId) override
    {
        heard.push_back("buy:" + productId);
    }
    void appStoreUtilCallbackDidRestore(int item) override
    {
        heard.push_back("restore:" + std::to_string(item));
    }
    std::vector<std::string> heard;
};

} // namespace quilltest
