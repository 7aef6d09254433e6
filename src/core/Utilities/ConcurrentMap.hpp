#pragma once

#include <algorithm>
#include <cstddef>
#include <exception>
#include <mutex>
#include <optional>
#include <type_traits>
#include <vector>

#include "core/Utilities/Executor.hpp"

namespace vorlo::ConcurrentMap {

// Maps `inputs` through `transform` on at most `width` threads at once (the
// calling one and workers of the blocking pool, which starts one whenever none
// is free, so the map never waits for other work) and
// returns the outputs in input order. Blocks until every input is done. The
// transform must be safe to call from several threads at once; it runs
// outside the lock, only claiming an index and storing a result are
// serialised. With fewer than two workers everything runs on the calling
// thread. If the transform throws, the remaining inputs are not started and
// the first exception is rethrown on the calling thread.
template <typename Input, typename Transform>
auto values(const std::vector<Input>& inputs, std::size_t width, Transform&& transform)
    -> std::vector<std::decay_t<std::invoke_result_t<Transform&, const Input&>>> {
    using Output = std::decay_t<std::invoke_result_t<Transform&, const Input&>>;
    const std::size_t workers = std::min(std::max<std::size_t>(width, 1), inputs.size());
    std::vector<Output> outputs;
    outputs.reserve(inputs.size());
    if (workers < 2) {
        for (const auto& input : inputs) {
            outputs.push_back(transform(input));
        }
        return outputs;
    }

    std::mutex lock;
    std::vector<std::optional<Output>> slots(inputs.size());
    std::size_t next = 0;
    std::exception_ptr failure;
    auto work = [&] {
        while (true) {
            std::size_t index;
            {
                std::lock_guard guard(lock);
                if (next >= inputs.size() || failure) {
                    return;
                }
                index = next++;
            }
            try {
                Output output = transform(inputs[index]);
                std::lock_guard guard(lock);
                slots[index].emplace(std::move(output));
            } catch (...) {
                std::lock_guard guard(lock);
                if (!failure) {
                    failure = std::current_exception();
                }
            }
        }
    };
    {
        TaskGroup helpers(Executor::blocking());
        for (std::size_t i = 1; i < workers; ++i) {
            helpers.run(work);
        }
        work();
        helpers.wait();
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
    for (auto& slot : slots) {
        outputs.push_back(std::move(*slot));
    }
    return outputs;
}

}  // namespace vorlo::ConcurrentMap
