#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

namespace vorlo {

// One kind of notice and the code waiting for it: each observer runs on every
// post until its token is dropped (also from inside its own run). Main actor
// only.
class ChangeNotice {
  public:
    std::shared_ptr<void> observe(std::function<void()> handler);
    void post() const;

  private:
    using Handlers = std::map<std::uint64_t, std::function<void()>>;
    std::shared_ptr<Handlers> handlers_ = std::make_shared<Handlers>();
    std::uint64_t next_ = 0;
};

}  // namespace vorlo
