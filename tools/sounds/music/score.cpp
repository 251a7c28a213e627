#include "score.h"

#include <cmath>
#include <cstdint>

#include "../loudness.h"
#include "instruments.h"

namespace music {

namespace {

using synth::Signal;

// A track is one channel pair (or one mono channel) being filled with
// notes. In a looping piece a note that runs past the end carries on from
// the start: the release of the last chord sounds under the first, so the
// loop has no seam.
struct Track {
    Track(double seconds, bool loop) : loop(loop), left(std::size_t(synth::samples(float(seconds))), 0.0f), right(left) {}

    // pan from -1 (left) to 1 (right), at equal power.
    void add(double at, const Signal& s, float gain, float pan = 0.0f)
    {
        const float angle = (pan + 1.0f) * 0.25f * synth::PI;
        const float l = gain * std::cos(angle) * 1.41421f, r = gain * std::sin(angle) * 1.41421f;
        const std::size_t n = left.size();
        std::size_t j = std::size_t(std::llround(at * synth::RATE)) % n;
        for (std::size_t i = 0; i < s.size(); ++i, ++j) {
            if (j == n) {
                if (!loop)
                    return;
                j = 0;
            }
            left[j] += l * s[i];
            right[j] += r * s[i];
        }
    }

    bool loop;
    Signal left, right;
};

// The key is D minor. Pitch classes from C = 0.
constexpr int D = 2, E = 4, F = 5, G = 7, A = 9, B_FLAT = 10, C = 0;
const int D_MINOR[7] = {D, E, F, G, A, B_FLAT, C};

struct Chord {
    int root;      // pitch class
    bool minor;
};

const Chord Dm{D, true}, Gm{G, true}, Bb{B_FLAT, false}, Fmaj{F, false}, Cmaj{C, false}, Amaj{A, false};

int third(const Chord& c) { return (c.root + (c.minor ? 3 : 4)) % 12; }
int fifth(const Chord& c) { return (c.root + 7) % 12; }

// The chord's tones placed in the octave from `low` up: the pad's voicing
// moves by small steps from one chord to the next, as hands on keys would.
std::vector<int> voicing(const Chord& c, int low)
{
    std::vector<int> notes;
    for (int pc : {c.root, third(c), fifth(c)})
        notes.push_back(low + (pc - low % 12 + 24) % 12);
    std::sort(notes.begin(), notes.end());
    return notes;
}

// The melody in steps of the scale from the chord's root; over the A major
// chord the scale's C is raised to C sharp, the leading tone home.
int scaleNote(const Chord& c, int step, int near)
{
    int index = 0;
    while (D_MINOR[index] != c.root)
        ++index;
    const int total = index + step;
    const int octave = (total >= 0 ? total / 7 : (total - 6) / 7);
    int pc = D_MINOR[((total % 7) + 7) % 7];
    if (c.root == A && pc == C)
        pc = 1;
    int note = 12 * octave + pc + 60;
    // The octave closest to the last note keeps the line singing.
    while (note - near > 6)
        note -= 12;
    while (near - note > 6)
        note += 12;
    // ... but within the singer's range, or the line wanders off the keys.
    while (note < 67)
        note += 12;
    while (note > 84)
        note -= 12;
    return note;
}

struct MelodyNote {
    float beat, beats;
    int step;
};

// Two-bar phrases of the melody; the last one comes home over the dominant.
const std::vector<MelodyNote> PHRASES[4] = {
    {{0, 1.5f, 2}, {1.5f, 0.5f, 4}, {2, 1.5f, 7}, {4, 1, 4}, {5, 1, 3}, {6, 2, 2}},
    {{0, 1, 0}, {1, 1, 2}, {2, 1, 4}, {3, 3, 2}, {6, 1, 1}, {7, 1, 0}},
    {{0, 3, 4}, {3, 1, 2}, {4, 2, 0}, {6, 2, -1}},
    {{0, 2, 2}, {2, 2, 1}, {4, 4, 0}},
};
const int PHRASE_ORDER[8] = {0, 1, 0, 2, 0, 1, 2, 3};

struct Form {
    double beat;                   // seconds
    std::vector<Chord> chords;     // two bars each
    double seconds() const { return double(chords.size()) * 8.0 * beat; }
};

void addMelody(Track& t, const Form& form, std::size_t from, std::size_t to, float gain, int octaveUp)
{
    int last = 72;
    for (std::size_t i = from; i < to; ++i) {
        const double start = double(i) * 8.0 * form.beat;
        for (const MelodyNote& m : PHRASES[PHRASE_ORDER[i % 8]]) {
            const int note = scaleNote(form.chords[i], m.step, last);
            last = note;
            const Signal s = lead(note + 12 * octaveUp, float(m.beats * form.beat) * 0.95f);
            const double at = start + m.beat * form.beat;
            t.add(at, s, gain, -0.15f);
            // A dotted-eighth echo on the other side gives the line a room.
            t.add(at + 0.75 * form.beat, s, gain * 0.3f, 0.6f);
        }
    }
}

void addPads(Track& t, const Form& form, float gain, float brightness)
{
    const float seconds = float(8.0 * form.beat);
    for (std::size_t i = 0; i < form.chords.size(); ++i) {
        const std::vector<int> notes = voicing(form.chords[i], 55);
        const double at = double(i) * 8.0 * form.beat;
        // Each side its own detuning: a wide, slowly moving chord.
        t.add(at, pad(notes, seconds + 1.0f, brightness, 0.004f), gain, -0.8f);
        t.add(at, pad(notes, seconds + 1.0f, brightness, 0.0065f), gain, 0.8f);
    }
}

// Eighth notes up and down the chord, an octave over the pad, each with
// its echo.
void addArpeggio(Track& t, const Form& form, float gain, float brightness, int everyBeats)
{
    const int pattern[8] = {0, 1, 2, 1, 0, 1, 2, 3};
    for (std::size_t i = 0; i < form.chords.size(); ++i) {
        const std::vector<int> notes = voicing(form.chords[i], 62);
        for (int k = 0; k < 16; k += everyBeats) {
            const int p = pattern[(k / everyBeats) % 8];
            const int note = p == 3 ? notes[0] + 12 : notes[std::size_t(p)];
            const double at = (double(i) * 8.0 + k * 0.5) * form.beat;
            const Signal s = pluck(note, 0.45f, brightness);
            t.add(at, s, gain, -0.3f);
            t.add(at + 0.75 * form.beat, s, gain * 0.35f, 0.7f);
            t.add(at + 1.5 * form.beat, s, gain * 0.12f, -0.7f);
        }
    }
}

void addBass(Track& t, const Form& form, float gain, float beatsEach)
{
    for (std::size_t i = 0; i < form.chords.size(); ++i) {
        const int root = 36 + form.chords[i].root;
        for (float b = 0; b < 8.0f; b += beatsEach) {
            // Octave jumps on the off-beats drive the line on.
            const int note = (int(b * 2.0f) % 4 == 3) ? root + 12 : root;
            t.add((double(i) * 8.0 + b) * form.beat, bass(note, float(beatsEach * form.beat) * 0.9f), gain);
        }
    }
}

void addHats(Track& t, const Form& form, float gain)
{
    const std::size_t sixteenths = form.chords.size() * 32;
    for (std::size_t k = 0; k < sixteenths; ++k) {
        const float accent = k % 4 == 2 ? 1.0f : 0.45f;
        t.add(double(k) * 0.25 * form.beat, hat(std::uint32_t(k * 2654435761u + 1u), k % 4 == 2 ? 0.09f : 0.04f),
              gain * accent);
    }
}

void addDrums(Track& t, const Form& form, float gain)
{
    const Signal boom = kick();
    const std::size_t beats = form.chords.size() * 8;
    for (std::size_t k = 0; k < beats; ++k) {
        const double at = double(k) * form.beat;
        t.add(at, boom, gain);
        if (k % 2 == 1)
            t.add(at, snare(std::uint32_t(k + 7)), gain * 0.7f);
        if (k % 8 == 7)   // a pick-up kick into every other bar
            t.add(at + 0.5 * form.beat, boom, gain * 0.6f);
    }
}

// Sixteenths high over the chord, bright and restless: the danger's own.
void addOstinato(Track& t, const Form& form, float gain)
{
    const int pattern[4] = {0, 2, 1, 2};
    for (std::size_t i = 0; i < form.chords.size(); ++i) {
        const std::vector<int> notes = voicing(form.chords[i], 69);
        for (int k = 0; k < 32; ++k) {
            const int note = notes[std::size_t(pattern[k % 4])] + (k % 8 >= 4 ? 12 : 0);
            t.add((double(i) * 8.0 + k * 0.25) * form.beat, pluck(note, 0.16f, 1.6f), gain);
        }
    }
}

// One gain for the whole piece: the mix as mostly heard at `lufs`, unless
// that would take a peak of the loudest mix above the limit.
void level(Piece& p, double lufs, const Signal& usualLeft, const Signal& usualRight, const Signal& fullLeft,
           const Signal& fullRight)
{
    const double now = integratedLoudness(usualLeft, usualRight, synth::RATE);
    float largest = 0.0f;
    for (const Signal* s : {&fullLeft, &fullRight})
        for (float x : *s)
            largest = std::max(largest, std::fabs(x));
    if (now <= -70.0 || largest <= 0.0f)
        return;
    float k = float(std::pow(10.0, (lufs - now) / 20.0));
    k = std::min(k, PEAK_LIMIT / largest);
    for (Signal& c : p.channels)
        for (float& x : c)
            x *= k;
}

Piece stereo(const Track& t, double lufs)
{
    Piece p;
    p.channels = {t.left, t.right};
    level(p, lufs, t.left, t.right, t.left, t.right);
    return p;
}

}  // namespace

Piece titleTheme()
{
    // Slow and wide: a theme to read the pages by.
    Form form{60.0 / 92.0, {Dm, Bb, Gm, Amaj, Dm, Fmaj, Cmaj, Amaj}};
    Track t(form.seconds(), true);
    addPads(t, form, 0.5f, 1.0f);
    addArpeggio(t, form, 0.22f, 0.7f, 2);
    addMelody(t, form, 0, form.chords.size(), 0.35f, 0);
    for (std::size_t i = 0; i < form.chords.size(); ++i) {
        const double at = double(i) * 8.0 * form.beat;
        t.add(at, bell(62 + 12 + form.chords[i].root - (form.chords[i].root > 7 ? 12 : 0), 2.5f), 0.12f, 0.4f);
        t.add(at, bass(36 + form.chords[i].root, float(8.0 * form.beat) * 0.95f), 0.35f);
    }
    return stereo(t, MUSIC_LUFS);
}

Piece playScore()
{
    // Four sections of eight chords, two bars each, at 128 beats a minute:
    // two minutes, the last chord the dominant that leads back to the first.
    const std::vector<Chord> a = {Dm, Bb, Fmaj, Cmaj, Dm, Bb, Gm, Amaj};
    const std::vector<Chord> b = {Gm, Dm, Bb, Fmaj, Gm, Dm, Bb, Amaj};
    const std::vector<Chord> c = {Bb, Cmaj, Dm, Dm, Bb, Cmaj, Amaj, Amaj};
    Form form{60.0 / 128.0, {}};
    for (const auto* section : {&a, &b, &a, &c})
        form.chords.insert(form.chords.end(), section->begin(), section->end());

    Track bed(form.seconds(), true), tension(form.seconds(), true), danger(form.seconds(), true);
    addPads(bed, form, 0.45f, 0.9f);
    addArpeggio(bed, form, 0.2f, 0.6f, 1);
    // The tune comes in after the first section and stays.
    addMelody(bed, form, 8, form.chords.size(), 0.3f, 0);

    addBass(tension, form, 0.8f, 0.5f);
    addHats(tension, form, 0.3f);

    addDrums(danger, form, 1.0f);
    addOstinato(danger, form, 0.3f);

    Piece p;
    // The mono layers: the two sides of each track are alike (no pan).
    p.channels = {bed.left, bed.right, tension.left, danger.left};
    // Levelled by the bed with the tension under it, the mix of most of a
    // game; the danger on top may go louder, never past the peak limit.
    Signal usualLeft = bed.left, usualRight = bed.right;
    for (std::size_t i = 0; i < usualLeft.size(); ++i) {
        usualLeft[i] += tension.left[i];
        usualRight[i] += tension.left[i];
    }
    Signal fullLeft = usualLeft, fullRight = usualRight;
    for (std::size_t i = 0; i < fullLeft.size(); ++i) {
        fullLeft[i] += danger.left[i];
        fullRight[i] += danger.left[i];
    }
    level(p, MUSIC_LUFS, usualLeft, usualRight, fullLeft, fullRight);
    return p;
}

Piece gameOverSting()
{
    const double beat = 60.0 / 84.0;
    Track t(6.0, false);
    const Chord chords[3] = {Bb, Amaj, Dm};
    const double starts[3] = {0.0, 1.5 * beat, 3.0 * beat};
    const float lengths[3] = {float(1.5 * beat) + 0.6f, float(1.5 * beat) + 0.6f, 6.0f - float(3.0 * beat)};
    for (int i = 0; i < 3; ++i) {
        const std::vector<int> notes = voicing(chords[i], 55);
        t.add(starts[i], pad(notes, lengths[i], 1.2f, 0.004f), 0.45f, -0.6f);
        t.add(starts[i], pad(notes, lengths[i], 1.2f, 0.0065f), 0.45f, 0.6f);
        t.add(starts[i], bass(36 + chords[i].root, lengths[i] - 0.2f), 0.4f);
    }
    // A falling line that comes to rest on the tonic, a bell under its end.
    const int line[5] = {81, 79, 77, 76, 74};
    const double at[5] = {0.0, 0.5 * beat, 1.0 * beat, 1.5 * beat, 3.0 * beat};
    const float beats[5] = {0.5f, 0.5f, 0.5f, 1.5f, 3.0f};
    for (int i = 0; i < 5; ++i)
        t.add(at[i], lead(line[i], float(beats[i] * beat) * 0.95f), 0.4f, -0.1f);
    t.add(3.0 * beat, bell(62, 3.0f), 0.25f, 0.3f);
    t.add(3.0 * beat, bell(69, 3.0f), 0.15f, -0.3f);
    synth::fadeEnds(t.left, 0.002f, 1.0f);
    synth::fadeEnds(t.right, 0.002f, 1.0f);
    return stereo(t, STING_LUFS);
}

}  // namespace music
