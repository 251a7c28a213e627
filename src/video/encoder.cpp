#include "video/encoder.h"

#include "files/atomic_file.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cerrno>
#include <cstring>
#include <thread>
#include <vector>

// The settings, and why:
//
// H.264 (x264) at constant quality 20, preset "veryfast", 4:2:0, keyframes
// every two seconds, BT.709 colours, the index at the front (faststart).
// The game is mostly black space with sharp thin lines and small text (the
// panel, the radar, the message line): constant quality keeps those crisp
// in busy explosions and spends next to nothing on the black, so a minute
// of 1080p60 play is some tens of megabytes. 20 is where the gauges' text
// shows no ringing when looked at closely; "veryfast" keeps the encoder
// well below the software renderer's share of the time on two cores,
// while the slower presets gain a few percent of size, not sharpness.
// 4:2:0 is what every player and sharing site plays; keyframes every two
// seconds let a player seek; faststart lets a browser play the file before
// it has it all. AAC at 192 kb/s: FFmpeg's own AAC encoder is clean there
// for the effects' noise bursts.
//
// VP9 (libvpx) at constant quality 32 with no bit-rate cap, "good" quality
// at speed 5 with row threading and tiles: about the same look as the H.264
// above at a somewhat smaller file, at a speed two cores can bear. Opus at
// 128 kb/s stereo is transparent for this kind of sound.

namespace {

enum class Container { MP4, WEBM, NONE };

// Whether the file's own name (not its folder's) ends in `tail` after at
// least one character of its own: "a/.mp4" does not.
bool endsWith(const std::string& path, const char* tail)
{
    const std::string s = path.substr(path.rfind('/') + 1);
    const std::size_t n = std::strlen(tail);
    if (s.size() <= n)
        return false;
    for (std::size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != tail[i])
            return false;
    return true;
}

Container containerOf(const std::string& path)
{
    if (endsWith(path, ".mp4"))
        return Container::MP4;
    if (endsWith(path, ".webm"))
        return Container::WEBM;
    return Container::NONE;
}

std::string avError(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

int workerThreads()
{
    const unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : int(std::min(n, 16u));
}

// The muxer writes through the temporary file's own descriptor.
#if LIBAVFORMAT_VERSION_MAJOR >= 61
using WriteBuffer = const std::uint8_t*;
#else
using WriteBuffer = std::uint8_t*;
#endif

int writeToFile(void* opaque, WriteBuffer data, int size)
{
    const int fd = *static_cast<int*>(opaque);
    int done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, std::size_t(size - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return AVERROR(n < 0 ? errno : ENOSPC);
        done += int(n);
    }
    return done;
}

int readFromFile(void* opaque, std::uint8_t* data, int size)
{
    const int fd = *static_cast<int*>(opaque);
    ssize_t n;
    do
        n = ::read(fd, data, std::size_t(size));
    while (n < 0 && errno == EINTR);
    if (n < 0)
        return AVERROR(errno);
    return n == 0 ? AVERROR_EOF : int(n);
}

std::int64_t seekInFile(void* opaque, std::int64_t offset, int whence)
{
    const int fd = *static_cast<int*>(opaque);
    if (whence == AVSEEK_SIZE) {
        struct stat info;
        return fstat(fd, &info) == 0 ? std::int64_t(info.st_size) : AVERROR(errno);
    }
    const off_t at = lseek(fd, off_t(offset), whence & ~AVSEEK_FORCE);
    return at < 0 ? AVERROR(errno) : std::int64_t(at);
}

}  // namespace

struct VideoEncoder::State {
    std::string path;
    Container container = Container::NONE;
    int width = 0, height = 0, fps = 0;
    std::unique_ptr<AtomicFile> file;
    int fd = -1;

    AVFormatContext* format = nullptr;
    AVIOContext* io = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* sound = nullptr;
    AVStream* videoStream = nullptr;
    AVStream* soundStream = nullptr;
    SwsContext* scaler = nullptr;
    int scalerFormat = AV_PIX_FMT_NONE;
    AVFrame* picture = nullptr;     // the next frame, in the encoder's colours
    AVFrame* samples = nullptr;     // one block of the sound encoder's size
    AVPacket* packet = nullptr;
    std::int64_t frames = 0;
    std::int64_t samplesSent = 0;
    std::vector<float> pending;     // interleaved stereo not yet a whole block
    bool headerWritten = false;

    ~State()
    {
        sws_freeContext(scaler);
        av_frame_free(&picture);
        av_frame_free(&samples);
        av_packet_free(&packet);
        avcodec_free_context(&video);
        avcodec_free_context(&sound);
        if (format)
            avformat_free_context(format);
        if (io) {
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
    }
};

VideoEncoder::VideoEncoder() = default;

VideoEncoder::~VideoEncoder()
{
    abandon();
}

bool VideoEncoder::knownName(const std::string& path)
{
    return containerOf(path) != Container::NONE;
}

std::string VideoEncoder::unknownNameProblem(const std::string& path)
{
    return path + ": not a video name this game writes (it ends in .mp4 or .webm)";
}

std::int64_t VideoEncoder::framesWritten() const
{
    return state ? state->frames : 0;
}

std::string VideoEncoder::videoCodecName() const
{
    return state && state->video ? state->video->codec->name : "";
}

std::string VideoEncoder::soundCodecName() const
{
    return state && state->sound ? state->sound->codec->name : "";
}

namespace {

const AVCodec* findEncoder(const char* preferred, AVCodecID id)
{
    const AVCodec* codec = avcodec_find_encoder_by_name(preferred);
    return codec ? codec : avcodec_find_encoder(id);
}

// Sends a frame (null: the end) and writes every packet it gives back.
int drain(AVFormatContext* format, AVCodecContext* codec, AVStream* stream, AVPacket* packet, AVFrame* frame)
{
    int status = avcodec_send_frame(codec, frame);
    if (status < 0)
        return status;
    for (;;) {
        status = avcodec_receive_packet(codec, packet);
        if (status == AVERROR(EAGAIN) || status == AVERROR_EOF)
            return 0;
        if (status < 0)
            return status;
        av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
        packet->stream_index = stream->index;
        status = av_interleaved_write_frame(format, packet);
        if (status < 0)
            return status;
    }
}

// Colour conversion from the caller's pixels to the encoder's, on threads of
// its own: at full HD it is a good share of a frame's time. BT.709, the
// colours of HD video, in the video range the players expect.
SwsContext* makeScaler(int width, int height, AVPixelFormat from, int threads)
{
    SwsContext* scaler = sws_alloc_context();
    if (!scaler)
        return nullptr;
    av_opt_set_int(scaler, "srcw", width, 0);
    av_opt_set_int(scaler, "srch", height, 0);
    av_opt_set_int(scaler, "src_format", from, 0);
    av_opt_set_int(scaler, "dstw", width, 0);
    av_opt_set_int(scaler, "dsth", height, 0);
    av_opt_set_int(scaler, "dst_format", AV_PIX_FMT_YUV420P, 0);
    av_opt_set_int(scaler, "sws_flags", SWS_BILINEAR, 0);
    av_opt_set_int(scaler, "threads", threads > 0 ? threads : workerThreads(), 0);
    if (sws_init_context(scaler, nullptr, nullptr) < 0) {
        sws_freeContext(scaler);
        return nullptr;
    }
    const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
    sws_setColorspaceDetails(scaler, bt709, 1, bt709, 0, 0, 1 << 16, 1 << 16);
    return scaler;
}

}  // namespace

bool VideoEncoder::open(const std::string& path, int width, int height, int fps, bool withSound)
{
    // The encoders' own chatter would bury the one line that says what
    // went wrong; what they report comes back through their return codes.
    av_log_set_level(AV_LOG_QUIET);
    abandon();
    problem.clear();
    converting = encoding = 0;
    auto s = std::make_unique<State>();
    s->path = path;
    s->container = containerOf(path);
    if (s->container == Container::NONE) {
        problem = unknownNameProblem(path);
        return false;
    }
    if (width < 16 || height < 16 || width > 4096 || height > 4096 || width % 2 || height % 2) {
        problem = "a video's width and height are even numbers from 16 to 4096, not " + std::to_string(width) +
                  " x " + std::to_string(height);
        return false;
    }
    if (fps < 1 || fps > 240) {
        problem = "a video's frame rate is 1 to 240 a second, not " + std::to_string(fps);
        return false;
    }
    s->width = width;
    s->height = height;
    s->fps = fps;
    const bool mp4 = s->container == Container::MP4;
    auto fail = [&](const std::string& what, int code) {
        problem = path + ": " + what + (code ? ": " + avError(code) : std::string());
        state = std::move(s);
        abandon();
        return false;
    };

    const AVCodec* videoCodec = mp4 ? findEncoder("libx264", AV_CODEC_ID_H264) : findEncoder("libvpx-vp9", AV_CODEC_ID_VP9);
    const AVCodec* soundCodec = mp4 ? findEncoder("aac", AV_CODEC_ID_AAC) : findEncoder("libopus", AV_CODEC_ID_OPUS);
    if (!videoCodec || (withSound && !soundCodec))
        return fail(std::string("this FFmpeg has no ") + (mp4 ? "H.264 or AAC" : "VP9 or Opus") + " encoder", 0);

    int status = avformat_alloc_output_context2(&s->format, nullptr, mp4 ? "mp4" : "webm", nullptr);
    if (status < 0)
        return fail("cannot start the container", status);

    // The picture.
    s->video = avcodec_alloc_context3(videoCodec);
    AVCodecContext* v = s->video;
    v->width = width;
    v->height = height;
    v->time_base = AVRational{1, fps};
    v->framerate = AVRational{fps, 1};
    v->pix_fmt = AV_PIX_FMT_YUV420P;
    v->gop_size = 2 * fps;
    v->color_range = AVCOL_RANGE_MPEG;
    v->colorspace = AVCOL_SPC_BT709;
    v->color_primaries = AVCOL_PRI_BT709;
    v->color_trc = AVCOL_TRC_BT709;
    v->thread_count = 0;
    if (s->format->oformat->flags & AVFMT_GLOBALHEADER)
        v->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* options = nullptr;
    if (mp4) {
        av_dict_set(&options, "preset", preset.c_str(), 0);
        av_dict_set(&options, "crf", "20", 0);
        av_dict_set(&options, "profile", "high", 0);
    } else {
        av_dict_set(&options, "crf", "32", 0);
        av_dict_set(&options, "b", "0", 0);
        av_dict_set(&options, "deadline", "good", 0);
        av_dict_set(&options, "cpu-used", "5", 0);
        av_dict_set(&options, "row-mt", "1", 0);
        av_dict_set(&options, "tile-columns", width >= 1280 ? "2" : "1", 0);
    }
    status = avcodec_open2(v, videoCodec, &options);
    av_dict_free(&options);
    if (status < 0)
        return fail("the video encoder refused its settings", status);
    s->videoStream = avformat_new_stream(s->format, nullptr);
    s->videoStream->time_base = v->time_base;
    s->videoStream->avg_frame_rate = v->framerate;
    avcodec_parameters_from_context(s->videoStream->codecpar, v);

    // The sound.
    if (withSound) {
        s->sound = avcodec_alloc_context3(soundCodec);
        AVCodecContext* a = s->sound;
        a->sample_rate = AUDIO_RATE;
        av_channel_layout_default(&a->ch_layout, AUDIO_CHANNELS);
        a->time_base = AVRational{1, AUDIO_RATE};
        a->bit_rate = mp4 ? 192000 : 128000;
        // Floats as they come where the encoder takes them, else planes.
        a->sample_fmt = AV_SAMPLE_FMT_FLTP;
        for (const AVSampleFormat* f = soundCodec->sample_fmts; f && *f != AV_SAMPLE_FMT_NONE; ++f)
            if (*f == AV_SAMPLE_FMT_FLT)
                a->sample_fmt = AV_SAMPLE_FMT_FLT;
        if (s->format->oformat->flags & AVFMT_GLOBALHEADER)
            a->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        status = avcodec_open2(a, soundCodec, nullptr);
        if (status < 0)
            return fail("the sound encoder refused its settings", status);
        s->soundStream = avformat_new_stream(s->format, nullptr);
        s->soundStream->time_base = a->time_base;
        avcodec_parameters_from_context(s->soundStream->codecpar, a);
        s->samples = av_frame_alloc();
        s->samples->format = a->sample_fmt;
        s->samples->sample_rate = AUDIO_RATE;
        av_channel_layout_copy(&s->samples->ch_layout, &a->ch_layout);
        s->samples->nb_samples = a->frame_size > 0 ? a->frame_size : 1024;
        if ((status = av_frame_get_buffer(s->samples, 0)) < 0)
            return fail("out of memory", status);
    }

    s->picture = av_frame_alloc();
    s->picture->format = AV_PIX_FMT_YUV420P;
    s->picture->width = width;
    s->picture->height = height;
    s->picture->color_range = AVCOL_RANGE_MPEG;
    s->picture->colorspace = AVCOL_SPC_BT709;
    s->packet = av_packet_alloc();
    if ((status = av_frame_get_buffer(s->picture, 0)) < 0)
        return fail("out of memory", status);

    // The file: a temporary one beside the name.
    s->file = std::make_unique<AtomicFile>(path);
    s->fd = s->file->openStream();
    if (s->fd < 0) {
        problem = "cannot write " + s->file->error();
        state = std::move(s);
        abandon();
        return false;
    }
    constexpr int IO_BUFFER = 1 << 16;
    auto* buffer = static_cast<std::uint8_t*>(av_malloc(IO_BUFFER));
    s->io = avio_alloc_context(buffer, IO_BUFFER, 1, &s->fd, readFromFile, writeToFile, seekInFile);
    s->format->pb = s->io;
    s->format->flags |= AVFMT_FLAG_CUSTOM_IO;
    // Moving the index to the front reads the file again by its name.
    s->format->url = av_strdup(s->file->temporaryPath().c_str());
    av_dict_set(&options, "movflags", mp4 ? "+faststart" : "", 0);
    status = avformat_write_header(s->format, &options);
    av_dict_free(&options);
    if (status < 0)
        return fail("cannot write", status);
    s->headerWritten = true;
    state = std::move(s);
    return true;
}

bool VideoEncoder::addFrame(const std::uint8_t* pixels, int bytesPerPixel)
{
    if (!state || !pixels || (bytesPerPixel != 3 && bytesPerPixel != 4))
        return false;
    State& s = *state;
    const AVPixelFormat from = bytesPerPixel == 4 ? AV_PIX_FMT_RGBA : AV_PIX_FMT_RGB24;
    if (!s.scaler || s.scalerFormat != from) {
        sws_freeContext(s.scaler);
        s.scaler = makeScaler(s.width, s.height, from, colourThreads);
        s.scalerFormat = from;
    }
    // Bottom-up rows: start at the last and step backwards.
    const int stride = s.width * bytesPerPixel;
    const std::uint8_t* rows[4] = {pixels + std::size_t(s.height - 1) * std::size_t(stride), nullptr, nullptr, nullptr};
    const int strides[4] = {-stride, 0, 0, 0};
    const auto began = std::chrono::steady_clock::now();
    int status = s.scaler ? av_frame_make_writable(s.picture) : AVERROR(ENOMEM);
    if (status >= 0)
        status = sws_scale(s.scaler, rows, strides, 0, s.height, s.picture->data, s.picture->linesize);
    const auto converted = std::chrono::steady_clock::now();
    if (status >= 0) {
        s.picture->pts = s.frames;
        status = drain(s.format, s.video, s.videoStream, s.packet, s.picture);
    }
    converting += std::chrono::duration<double>(converted - began).count();
    encoding += std::chrono::duration<double>(std::chrono::steady_clock::now() - converted).count();
    if (status < 0)
        return stopWith(status);
    ++s.frames;
    return true;
}

bool VideoEncoder::stopWith(int status)
{
    problem = "cannot write " + state->path + ": " + avError(status);
    abandon();
    return false;
}

// The sound encoder takes blocks of its own size; what is left over waits
// for the next call, and the last, short block goes at the end.
bool VideoEncoder::sendSoundBlock(int frames)
{
    State& s = *state;
    AVFrame* block = s.samples;
    int status = av_frame_make_writable(block);
    if (status < 0)
        return stopWith(status);
    block->nb_samples = frames;
    const float* in = s.pending.data();
    if (block->format == AV_SAMPLE_FMT_FLT) {
        std::memcpy(block->data[0], in, std::size_t(frames) * AUDIO_CHANNELS * sizeof(float));
    } else {
        auto* left = reinterpret_cast<float*>(block->data[0]);
        auto* right = reinterpret_cast<float*>(block->data[1]);
        for (int i = 0; i < frames; ++i) {
            left[i] = in[2 * i];
            right[i] = in[2 * i + 1];
        }
    }
    block->pts = s.samplesSent;
    s.samplesSent += frames;
    s.pending.erase(s.pending.begin(), s.pending.begin() + std::ptrdiff_t(frames) * AUDIO_CHANNELS);
    status = drain(s.format, s.sound, s.soundStream, s.packet, block);
    return status < 0 ? stopWith(status) : true;
}

bool VideoEncoder::addSound(const float* stereo, int frames)
{
    if (!state || frames < 0 || (frames > 0 && !stereo))
        return false;
    State& s = *state;
    if (!s.sound)
        return true;
    s.pending.insert(s.pending.end(), stereo, stereo + std::ptrdiff_t(frames) * AUDIO_CHANNELS);
    const int block = s.sound->frame_size > 0 ? s.sound->frame_size : 1024;
    while (int(s.pending.size() / AUDIO_CHANNELS) >= block)
        if (!sendSoundBlock(block))
            return false;
    return true;
}

bool VideoEncoder::finish()
{
    if (!state)
        return false;
    State& s = *state;
    if (s.sound) {
        int left = int(s.pending.size() / AUDIO_CHANNELS);
        if (left > 0 && !(s.sound->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME)) {
            // A whole block, the rest of it silence.
            const int block = s.sound->frame_size > 0 ? s.sound->frame_size : 1024;
            s.pending.resize(std::size_t(block) * AUDIO_CHANNELS, 0.0f);
            left = block;
        }
        if (left > 0 && !sendSoundBlock(left))
            return false;
    }
    int status = drain(s.format, s.video, s.videoStream, s.packet, nullptr);
    if (status >= 0 && s.sound)
        status = drain(s.format, s.sound, s.soundStream, s.packet, nullptr);
    if (status >= 0)
        status = av_write_trailer(s.format);
    if (status >= 0) {
        avio_flush(s.io);
        status = s.io->error;
    }
    if (status < 0)
        return stopWith(status);
    if (!s.file->closeStream() || !s.file->commit()) {
        problem = "cannot write " + s.file->error();
        abandon();
        return false;
    }
    state.reset();
    return true;
}

void VideoEncoder::tune(const std::string& x264Preset, int threads)
{
    preset = x264Preset;
    colourThreads = threads;
}

void VideoEncoder::abandon()
{
    // The temporary file goes with the AtomicFile, uncommitted.
    state.reset();
}
