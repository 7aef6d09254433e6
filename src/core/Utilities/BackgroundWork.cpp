#include "core/Utilities/BackgroundWork.hpp"

#include <vector>

namespace vorlo {

BackgroundWork::~BackgroundWork() {
    std::list<std::shared_ptr<Job>> jobs;
    {
        std::lock_guard lock(mutex_);
        jobs.swap(jobs_);
    }
    for (auto& job : jobs) {
        job->thread.request_stop();
    }
    for (auto& job : jobs) {
        if (job->thread.joinable()) {
            job->thread.join();
        }
    }
}

void BackgroundWork::reapFinished() {
    std::vector<std::shared_ptr<Job>> finished;
    {
        std::lock_guard lock(mutex_);
        for (auto it = jobs_.begin(); it != jobs_.end();) {
            if ((*it)->done) {
                finished.push_back(*it);
                it = jobs_.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (auto& job : finished) {
        if (job->thread.joinable()) {
            job->thread.join();
        }
    }
}

void BackgroundWork::run(std::function<void(std::stop_token)> job) {
    reapFinished();
    auto entry = std::make_shared<Job>();
    std::lock_guard lock(mutex_);
    std::weak_ptr<Job> weak = entry;
    entry->thread = std::jthread([this, weak, job = std::move(job)](std::stop_token stop) {
        job(stop);
        std::lock_guard inner(mutex_);
        if (auto self = weak.lock()) {
            self->done = true;
        }
    });
    jobs_.push_back(std::move(entry));
}

void BackgroundWork::waitForAll() {
    std::list<std::shared_ptr<Job>> jobs;
    {
        std::lock_guard lock(mutex_);
        jobs.swap(jobs_);
    }
    for (auto& job : jobs) {
        if (job->thread.joinable()) {
            job->thread.join();
        }
    }
}

}  // namespace vorlo
