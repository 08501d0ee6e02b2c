/*
 * Replaces part of the toolkit's global environment for the life of one object: the constructor
 * saves a copy of Env() before changing it, and the destructor puts that copy back. Each addition
 * appends to inputs_ and builds the whole pack again from the full list.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/resources/pack_writer.h"
#include "platform/resources/resource_pack.h"
#include "toolkit/environment.h"

namespace tk::test {

// Points the toolkit at an in-memory resource pack built from what a test
// adds, and records message boxes instead of showing them.
class TestResources {
public:
    TestResources() : saved_(Env()) {
        Env().message_box = [this](const std::string& text) { messages.push_back(text); };
        Rebuild();
    }
    ~TestResources() { Env() = saved_; }
    TestResources(const TestResources&) = delete;
    TestResources& operator=(const TestResources&) = delete;

    void Add(const std::string& type, const plat::ResourceId& id, std::vector<uint8_t> bytes) {
        inputs_.push_back({type, id, std::move(bytes)});
        Rebuild();
    }
    void AddJpeg(const plat::ResourceId& id, std::vector<uint8_t> bytes) { Add("JPEG", id, std::move(bytes)); }
    void AddScript(const std::string& name, const std::string& text) {
        Add("TXT", name, std::vector<uint8_t>(text.begin(), text.end()));
    }

    std::vector<std::string> messages;

private:
    void Rebuild() {
        // The assignment destroys the previous pack, so Env().resources must be set again straight
        // after it, and pointers to the old pack end with each Add.
        pack_ = std::make_unique<plat::ResourcePack>(plat::ResourcePack::FromBytes(plat::WritePack(inputs_), "test"));
        Env().resources = pack_.get();
    }

    Environment saved_;
    std::vector<plat::PackInput> inputs_;
    std::unique_ptr<plat::ResourcePack> pack_;
};

}  // namespace tk::test
