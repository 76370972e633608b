#pragma once
// Scenario steps that need the window: pictures of it and waiting for a real user's click.
//
//   screenshot FILE                saves the next drawn frame as a PNG
//   expect click PATH SECONDS      waits up to SECONDS for the Button at PATH to be clicked
class DesktopApp;
class ScenarioRunner;

void AddDesktopVerbs(ScenarioRunner& runner, DesktopApp& app);
