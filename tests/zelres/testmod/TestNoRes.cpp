// TestNoRes.dll: a module without resources that depends on TestMod.dll. Its
// handle must not answer TestMod's exports or TestMod's resources.
extern "C" int TestModAnswer();

extern "C" __attribute__((visibility("default"))) int TestNoResAnswer()
{
    return TestModAnswer() + 1;
}
