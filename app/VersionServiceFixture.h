#pragma once
// Test support for the version screens (tests only): a start-like canvas with a ButtonController,
// the version service address pointed at a loopback server (or at a port nobody listens on), and
// frame stepping that gives the network thread real time.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "app/ServiceSettings.h"
#include "framework/ButtonController.h"
#include "platform/core/GameObject.h"
#include "platform/resources/Instantiate.h"
#include "platform/resources/Resources.h"
#include "platform/ui/Canvas.h"
#include "testing/EngineFixture.h"
#include "testing/LoopbackHttpServer.h"

class VersionServiceFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        UseVersionService(server.Url(""));
    }

    // A port on 127.0.0.1 that refuses connections: bound once, then closed.
    static int UnusedPort() {
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t length = sizeof addr;
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length);
        close(fd);
        return ntohs(addr.sin_port);
    }

    void UseVersionService(const std::string& base) {
        std::ofstream(dataDir + "/globe.conf") << "version-url = " << base << "\n";
        ServiceSettings::Current().Reload();
        ASSERT_EQ(ServiceSettings::Current().versionUrl(), base);
    }
    void UseRefusingVersionService() {
        UseVersionService("http://127.0.0.1:" + std::to_string(UnusedPort()));
    }

    // A root canvas with a ButtonController, as the start screen has.
    GameObject* MakeCanvas() {
        GameObject* canvas = GameObject::Create("Canvas", nullptr, true);
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<ButtonController>();
        return canvas;
    }
    GameObject* Build(const std::string& templatePath, GameObject* parent) {
        std::string error;
        GameObject* go = Instantiate(Resources::Load<TemplateAsset>(templatePath),
                                     parent ? parent->transform() : nullptr, &error);
        EXPECT_NE(go, nullptr) << error;
        return go;
    }

    // Taps a button and waits out its press animation.
    void Press(const std::string& name) {
        Click(name);
        StepSeconds(0.5);
    }

    LoopbackHttpServer server;
};
