#pragma once
// Scenario steps that need the window: pictures of it, what its pixels say, and waiting for a real
// user's click.
//
//   screenshot FILE                saves the next drawn frame as a PNG
//   expect click PATH SECONDS      waits up to SECONDS for the Button at PATH to be clicked
//   expect contrast MIN            every visible text on the next frame has a contrast ratio of at
//                                  least MIN:1 against what is drawn behind it
//   show PATH                      shows an inactive object (a panel), for a picture of it
class DesktopApp;
class ScenarioRunner;

void AddDesktopVerbs(ScenarioRunner& runner, DesktopApp& app);
