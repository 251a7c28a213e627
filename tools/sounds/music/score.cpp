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

// Where a chord stands in the score's form. The score is written in
// sections of eight chords (sixteen bars): A, B, A again, then C, each two
// phrases of four chords (eight bars). The last chord of every phrase is
// its turnaround, the two bars that lead into the next phrase.
struct Place {
    int section;        // 0 A, 1 B, 2 A, 3 C
    bool turnaround;    // the phrase's last chord
    bool phraseStart;   // the phrase's first chord
    int nextRoot;       // the root of the chord after this one
};

Place placeOf(const Form& form, std::size_t i)
{
    Place p;
    p.section = int(i / 8) % 4;
    p.turnaround = i % 4 == 3;
    p.phraseStart = i % 4 == 0;
    p.nextRoot = form.chords[(i + 1) % form.chords.size()].root;
    return p;
}

bool sectionB(const Place& p) { return p.section == 1; }

// Eighth notes up and down the chord, an octave over the pad, each with
// its echo; in B the figure leaps and falls instead.
void addArpeggio(Track& t, const Form& form, float gain, float brightness, int everyBeats)
{
    const int patterns[2][8] = {{0, 1, 2, 1, 0, 1, 2, 3}, {0, 2, 3, 1, 2, 0, 3, 2}};
    for (std::size_t i = 0; i < form.chords.size(); ++i) {
        const int* pattern = patterns[sectionB(placeOf(form, i)) ? 1 : 0];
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

// The bass drives eighths in A (an octave up on the off-beats), answers in
// a dotted rhythm in B, pulses root and fifth in C, and walks up by steps
// into the next chord in every turnaround.
void addBass(Track& t, const Form& form, float gain)
{
    for (std::size_t i = 0; i < form.chords.size(); ++i) {
        const Place place = placeOf(form, i);
        const int root = 36 + form.chords[i].root;
        const double bar = double(i) * 8.0;
        auto note = [&](double beat, int n, double beats) {
            t.add((bar + beat) * form.beat, bass(n, float(beats * form.beat) * 0.9f), gain);
        };
        const int eighths = place.turnaround ? 8 : 16;
        for (int k = 0; k < eighths; ++k) {
            const double beat = k * 0.5;
            if (sectionB(place)) {
                // Dotted quarter, dotted quarter, quarter: a bar of three pulls.
                const int at = k % 8;
                if (at == 0 || at == 3 || at == 6)
                    note(beat, at == 3 ? root + 7 : root, at == 6 ? 1.0 : 1.5);
            } else if (place.section == 3) {
                note(beat, k % 4 == 2 ? root + 7 : root, 0.5);
            } else {
                note(beat, k % 4 == 3 ? root + 12 : root, 0.5);
            }
        }
        if (place.turnaround) {
            // Four quarters climbing to the next root from a fifth below.
            int target = 36 + place.nextRoot;
            if (target - root > 6)
                target -= 12;
            const int walk[4] = {target - 7, target - 5, target - 3, target - 1};
            for (int k = 0; k < 4; ++k)
                note(4.0 + k, walk[k], 1.0);
        }
    }
}

// Sixteenths, the third of each beat accented; in B open hats on the
// off-beats instead; the turnaround's last bar in sixteenths rising to the
// next phrase, and a cymbal where each phrase begins.
void addHats(Track& t, const Form& form, float gain)
{
    for (std::size_t i = 0; i < form.chords.size(); ++i) {
        const Place place = placeOf(form, i);
        const double bar = double(i) * 8.0;
        if (place.phraseStart)
            t.add(bar * form.beat, hat(std::uint32_t(i * 7919u + 3u), 1.4f), gain * 1.1f);
        for (int k = 0; k < 32; ++k) {
            const std::uint32_t seed = std::uint32_t((i * 32 + std::size_t(k)) * 2654435761u + 1u);
            const double at = (bar + k * 0.25) * form.beat;
            if (place.turnaround && k >= 16) {
                t.add(at, hat(seed, 0.04f), gain * (0.4f + 0.6f * float(k - 16) / 15.0f));
            } else if (sectionB(place)) {
                if (k % 4 == 2)
                    t.add(at, hat(seed, 0.22f), gain * 0.8f);
                else if (k % 4 == 0)
                    t.add(at, hat(seed, 0.03f), gain * 0.3f);
            } else {
                const float accent = k % 4 == 2 ? 1.0f : 0.45f;
                t.add(at, hat(seed, k % 4 == 2 ? 0.09f : 0.04f), gain * accent);
            }
        }
    }
}

// A kick on every beat and the snare on two and four in A and C; half time
// in B (kick on one and the and of three, snare on three); every
// turnaround ends in a snare fill that rolls into the next phrase.
void addDrums(Track& t, const Form& form, float gain)
{
    const Signal boom = kick();
    for (std::size_t i = 0; i < form.chords.size(); ++i) {
        const Place place = placeOf(form, i);
        for (int k = 0; k < 8; ++k) {
            const double at = (double(i) * 8.0 + k) * form.beat;
            const std::uint32_t seed = std::uint32_t(i * 8 + std::size_t(k) + 7);
            if (place.turnaround && k >= 6) {
                // The last two beats: sixteenths, growing.
                for (int s = 0; s < 4; ++s)
                    t.add(at + s * 0.25 * form.beat, snare(seed * 4u + std::uint32_t(s)),
                          gain * (0.35f + 0.1f * float((k - 6) * 4 + s)));
                if (k == 6)
                    t.add(at, boom, gain);
                continue;
            }
            if (sectionB(place)) {
                if (k % 4 == 0)
                    t.add(at, boom, gain);
                if (k % 4 == 2)
                    t.add(at, snare(seed), gain * 0.8f);
                if (k % 4 == 2)
                    t.add(at + 1.5 * form.beat, boom, gain * 0.7f);
                continue;
            }
            t.add(at, boom, gain);
            if (k % 2 == 1)
                t.add(at, snare(seed), gain * 0.7f);
            if (k == 7)   // a pick-up kick into the next bar
                t.add(at + 0.5 * form.beat, boom, gain * 0.6f);
        }
    }
}

// Sixteenths high over the chord, bright and restless: the danger's own.
// Each section turns the figure its own way; a turnaround runs it up.
void addOstinato(Track& t, const Form& form, float gain)
{
    const int patterns[4][4] = {{0, 2, 1, 2}, {0, 1, 2, 1}, {0, 2, 1, 2}, {2, 1, 0, 1}};
    for (std::size_t i = 0; i < form.chords.size(); ++i) {
        const Place place = placeOf(form, i);
        const std::vector<int> notes = voicing(form.chords[i], 69);
        for (int k = 0; k < 32; ++k) {
            int note;
            if (place.turnaround && k >= 16)
                note = notes[std::size_t(k % 3)] + 12 * ((k - 16) / 8);
            else
                note = notes[std::size_t(patterns[place.section][k % 4])] + (k % 8 >= 4 ? 12 : 0);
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

    addBass(tension, form, 0.8f);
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
