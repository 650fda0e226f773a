/*
 * Times single quaternion, vector and matrix operations of the engine's math library, one per
 * benchmark iteration. Operands come from one shared, read-only set of rotations and points,
 * picked by a running counter so that they change from one iteration to the next. DoNotOptimize
 * keeps the compiler from dropping results that nothing else reads. The matrix product and inverse
 * prepare their matrices before the timed loop.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/math/Math.h"

using engine::Matrix4x4;
using engine::Quaternion;
using engine::Vector3;

namespace {

// A fixed spread of rotations and points, so every run measures the same work.
struct Inputs {
    std::vector<Quaternion> rotations;
    std::vector<Vector3> points;
    Inputs() {
        // The count must stay 256 to match the & 255 masks below, which wrap index 256 back to 0
        // without a bounds check.
        for (int i = 0; i < 256; ++i) {
            float f = float(i);
            rotations.push_back(Quaternion::Euler(f * 7.3f - 80, f * 13.1f, f * 3.7f));
            points.push_back({f * 0.5f - 60, f * 0.25f, 100 - f});
        }
    }
};

// Built on the first call, which each benchmark makes ahead of its loop, so filling the tables is
// not timed.
const Inputs& GetInputs() {
    static const Inputs inputs;
    return inputs;
}

void BM_RotateVector(benchmark::State& state) {
    const Inputs& in = GetInputs();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(in.rotations[i & 255] * in.points[i & 255]);
        ++i;
    }
}
BENCHMARK(BM_RotateVector);

void BM_ComposeRotations(benchmark::State& state) {
    const Inputs& in = GetInputs();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(in.rotations[i & 255] * in.rotations[(i + 1) & 255]);
        ++i;
    }
}
BENCHMARK(BM_ComposeRotations);

void BM_Euler(benchmark::State& state) {
    const Inputs& in = GetInputs();
    size_t i = 0;
    for (auto _ : state) {
        // The points serve as angle triples here, from (-60, 0, 100) to (67.5, 63.75, -155).
        benchmark::DoNotOptimize(Quaternion::Euler(in.points[i & 255]));
        ++i;
    }
}
BENCHMARK(BM_Euler);

void BM_EulerAngles(benchmark::State& state) {
    const Inputs& in = GetInputs();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(in.rotations[i & 255].eulerAngles());
        ++i;
    }
}
BENCHMARK(BM_EulerAngles);

void BM_LookRotation(benchmark::State& state) {
    const Inputs& in = GetInputs();
    size_t i = 0;
    for (auto _ : state) {
        // No direction is zero or vertical: x is 0 only at i = 120, where z is -20.
        benchmark::DoNotOptimize(Quaternion::LookRotation(in.points[i & 255]));
        ++i;
    }
}
BENCHMARK(BM_LookRotation);

void BM_Slerp(benchmark::State& state) {
    const Inputs& in = GetInputs();
    size_t i = 0;
    for (auto _ : state) {
        // Partners lie 7 entries apart, wrapping at the end: 250 pairs with 1.
        benchmark::DoNotOptimize(
            Quaternion::Slerp(in.rotations[i & 255], in.rotations[(i + 7) & 255], 0.375f));
        ++i;
    }
}
BENCHMARK(BM_Slerp);

void BM_TRS(benchmark::State& state) {
    const Inputs& in = GetInputs();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            Matrix4x4::TRS(in.points[i & 255], in.rotations[i & 255], Vector3::one()));
        ++i;
    }
}
BENCHMARK(BM_TRS);

void BM_MatrixMultiply(benchmark::State& state) {
    const Inputs& in = GetInputs();
    std::vector<Matrix4x4> matrices;
    for (int k = 0; k < 256; ++k) {
        matrices.push_back(Matrix4x4::TRS(in.points[k], in.rotations[k], {1, 2, 3}));
    }
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(matrices[i & 255] * matrices[(i + 1) & 255]);
        ++i;
    }
}
BENCHMARK(BM_MatrixMultiply);

void BM_MatrixInverse(benchmark::State& state) {
    const Inputs& in = GetInputs();
    std::vector<Matrix4x4> matrices;
    for (int k = 0; k < 256; ++k) {
        // The scale has no zero factor, so each matrix can be inverted (determinant 1 * 2 * 3 =
        // 6).
        matrices.push_back(Matrix4x4::TRS(in.points[k], in.rotations[k], {1, 2, 3}));
    }
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(matrices[i & 255].inverse());
        ++i;
    }
}
BENCHMARK(BM_MatrixInverse);

}  // namespace
