#pragma once
// One HTTP request as the service's routes see it, and the answer they give.
#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct HttpRequest {
    std::string method;
    std::string path; // the target up to '?', as sent: signatures cover it byte for byte
    std::map<std::string, std::string> query;                 // decoded
    std::vector<std::pair<std::string, std::string>> headers; // names in lower case
    std::string body;
    std::string peer; // the TCP peer's address

    // The first header of that name, in any case; empty when absent.
    std::string Header(std::string_view name) const {
        auto found = Find(name);
        return found == headers.end() ? std::string() : found->second;
    }
    bool HasHeader(std::string_view name) const { return Find(name) != headers.end(); }
    bool HasParam(const std::string& name) const { return query.count(name) != 0; }
    std::string Param(const std::string& name) const {
        auto found = query.find(name);
        return found == query.end() ? std::string() : found->second;
    }

  private:
    std::vector<std::pair<std::string, std::string>>::const_iterator Find(std::string_view name) const {
        return std::find_if(headers.begin(), headers.end(), [name](const auto& header) {
            return std::equal(
                header.first.begin(), header.first.end(), name.begin(), name.end(),
                [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
        });
    }
};

struct HttpResponse {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
};
