/*
 * Rewrites JSON text in a fixed layout without changing its values. The text is parsed once to
 * prove it valid, cut into tokens that keep their spelling, read into a tree that also holds the
 * comments, and written back by a recursive writer that joins a value onto one line where it fits.
 * The token and tree steps rely on that first parse and do not check the grammar themselves. At
 * the end the new text is parsed too and must equal the first parse.
 */
#include "engine/content/json_layout.h"

#include <cctype>
#include <memory>
#include <optional>
#include <vector>

#include "engine/content/loader.h"

namespace sv {
namespace {

struct Token {
  enum Kind { Punct, Text, Scalar, Comment, End } kind = End;
  std::string text;
  bool newlineBefore = false;  // a line break stands between it and the token before
};

// Splits already validated JSON into tokens, keeping each one's exact text.
std::vector<Token> Tokens(const std::string& s) {
  std::vector<Token> out;
  size_t i = 0;
  // The first token counts as standing on a new line.
  bool newline = true;
  while (i < s.size()) {
    char c = s[i];
    if (c == '\n') newline = true;
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
      continue;
    }
    Token t;
    t.newlineBefore = newline;
    newline = false;
    size_t start = i;
    if (c == '/' && i + 1 < s.size() && s[i + 1] == '/') {
      t.kind = Token::Comment;
      while (i < s.size() && s[i] != '\n') ++i;
    } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
      t.kind = Token::Comment;
      size_t close = s.find("*/", i + 2);
      i = close == std::string::npos ? s.size() : close + 2;
    } else if (c == '"') {
      t.kind = Token::Text;
      for (++i; i < s.size() && s[i] != '"'; ++i) {
        // A backslash takes the next character along, so an escaped quote does not end the text.
        if (s[i] == '\\') ++i;
      }
      ++i;
    } else if (std::string("{}[],:").find(c) != std::string::npos) {
      t.kind = Token::Punct;
      ++i;
    } else {
      t.kind = Token::Scalar;
      while (i < s.size() && !std::isspace(static_cast<unsigned char>(s[i])) &&
             std::string("{}[],:/").find(s[i]) == std::string::npos) {
        ++i;
      }
    }
    t.text = s.substr(start, std::min(i, s.size()) - start);
    // A line comment's text ends before the line break.
    while (!t.text.empty() && (t.text.back() == '\r' || t.text.back() == ' ')) t.text.pop_back();
    out.push_back(std::move(t));
  }
  // The closing End token lets Peek look ahead after the last real token.
  out.push_back({});
  return out;
}

struct Node;
struct Item {
  std::vector<std::string> before;  // comments on the lines above
  std::string key;                  // quoted, in objects only
  std::unique_ptr<Node> value;
  std::string after;  // a comment at the end of its line
};
struct Node {
  enum Kind { Scalar, Array, Object } kind = Scalar;
  std::string raw;
  std::vector<Item> items;
  std::vector<std::string> closing;  // comments before the closing bracket
};

// Reads the tokens front to back by recursive descent; i_ is the next unread token and never moves
// back.
class Reader {
 public:
  explicit Reader(std::vector<Token> tokens) : t_(std::move(tokens)) {}

  std::vector<std::string> Comments() {
    std::vector<std::string> out;
    while (Peek().kind == Token::Comment) out.push_back(t_[i_++].text);
    return out;
  }

  // Reads one value and leaves i_ just behind it. Within a list or object, comments ahead of an
  // item go to that item, those on the same line after it go to its `after`, and those left before
  // the bracket go to `closing`.
  std::unique_ptr<Node> Value() {
    auto n = std::make_unique<Node>();
    const Token& t = t_[i_++];
    if (t.kind != Token::Punct) {
      n->raw = t.text;
      return n;
    }
    bool object = t.text == "{";
    n->kind = object ? Node::Object : Node::Array;
    const std::string close = object ? "}" : "]";
    for (;;) {
      std::vector<std::string> comments = Comments();
      if (Peek().kind == Token::End) throw ContentError("unexpected end");
      // A quoted bracket cannot match here, because text tokens keep their quotes.
      if (Peek().text == close) {
        n->closing = std::move(comments);
        ++i_;
        return n;
      }
      Item item;
      item.before = std::move(comments);
      if (object) {
        item.key = t_[i_++].text;
        ++i_;  // ':'
        // Catches a comment on either side of the colon: Item has no slot for one, and dropping it
        // would lose it without notice.
        if (t_[i_ - 1].kind == Token::Comment || Peek().kind == Token::Comment) {
          throw ContentError("a comment between " + item.key + " and its value has no place");
        }
      }
      item.value = Value();
      Trailing(item);
      if (Peek().text == ",") {
        ++i_;
        // A comment behind the comma still belongs to the item before it, as in `1,  // note`.
        Trailing(item);
      }
      n->items.push_back(std::move(item));
    }
  }

 private:
  const Token& Peek() const { return t_[i_]; }
  void Trailing(Item& item) {
    while (Peek().kind == Token::Comment && !Peek().newlineBefore) {
      item.after += (item.after.empty() ? "" : " ") + t_[i_++].text;
    }
  }
  std::vector<Token> t_;
  size_t i_ = 0;
};

// Looks at the node's own items only; OneLine asks again for each list inside.
bool HasComments(const Node& n) {
  if (!n.closing.empty()) return true;
  for (const Item& it : n.items) {
    if (!it.before.empty() || !it.after.empty()) return true;
  }
  return false;
}

// A list of plain values, or an object of plain values and such lists: the
// shapes that read well on one line.
std::optional<std::string> OneLine(const Node& n, bool nested = false) {
  if (n.kind == Node::Scalar) return n.raw;
  if (HasComments(n)) return std::nullopt;
  bool object = n.kind == Node::Object;
  std::string s = object ? "{" : "[";
  for (size_t k = 0; k < n.items.size(); ++k) {
    const Node& v = *n.items[k].value;
    // An object inside another value, even an empty one, keeps the outer value from being joined.
    if (v.kind == Node::Object) return std::nullopt;
    // So {"a": [1, 2]} can be one line and [[1], [2]] cannot, while [[], []] can.
    if (v.kind == Node::Array && (!object || nested)) {
      if (!v.items.empty()) return std::nullopt;
    }
    std::optional<std::string> inner = OneLine(v, true);
    if (!inner) return std::nullopt;
    if (k) s += ", ";
    if (object) s += n.items[k].key + ": ";
    s += *inner;
  }
  return s + (object ? "}" : "]");
}

class Writer {
 public:
  std::string out;

  void Comments(const std::vector<std::string>& cs, int indent) {
    for (const std::string& c : cs) out += Pad(indent) + c + "\n";
  }

  // Writes `n` starting at the current column; `used` is how much of the
  // line is taken, `tail` what follows it on the line.
  void Value(const Node& n, int indent, size_t used, size_t tail) {
    if (n.kind == Node::Scalar) {
      out += n.raw;
      return;
    }
    // With a lead of 9 columns and a comma to follow, a text of 90 just fits: 9 + 90 + 1 = 100. A
    // comment after the item is not counted.
    if (std::optional<std::string> line = OneLine(n);
        line && used + line->size() + tail <= size_t(kContentLineWidth)) {
      out += *line;
      return;
    }
    // A comment needs its item on a line of its own, so a list that holds one is not packed.
    if (n.kind == Node::Array && !HasComments(n) && AllScalars(n)) {
      Packed(n, indent);
      return;
    }
    bool object = n.kind == Node::Object;
    out += object ? "{\n" : "[\n";
    for (size_t k = 0; k < n.items.size(); ++k) {
      const Item& it = n.items[k];
      Comments(it.before, indent + 1);
      std::string lead = Pad(indent + 1) + (object ? it.key + ": " : "");
      out += lead;
      bool last = k + 1 == n.items.size();
      Value(*it.value, indent + 1, lead.size(), last ? 0 : 1);
      if (!last) out += ",";
      // Written after the comma; a line comment before it would swallow the comma.
      if (!it.after.empty()) out += "  " + it.after;
      out += "\n";
    }
    Comments(n.closing, indent + 1);
    out += Pad(indent) + (object ? "}" : "]");
  }

 private:
  static std::string Pad(int indent) { return std::string(size_t(indent) * 2, ' '); }
  static bool AllScalars(const Node& n) {
    for (const Item& it : n.items) {
      if (it.value->kind != Node::Scalar) return false;
    }
    return true;
  }
  // A long list of plain values: as many a line as fit.
  void Packed(const Node& n, int indent) {
    out += "[\n";
    std::string line = Pad(indent + 1);
    for (size_t k = 0; k < n.items.size(); ++k) {
      std::string v = n.items[k].value->raw + (k + 1 < n.items.size() ? "," : "");
      // A value wider than the whole line still goes onto an empty line, which avoids writing a
      // blank one before it.
      if (line.size() > size_t(indent + 1) * 2 &&
          line.size() + 1 + v.size() > size_t(kContentLineWidth)) {
        out += line + "\n";
        line = Pad(indent + 1);
      }
      if (line.size() > size_t(indent + 1) * 2) line += " ";
      line += v;
    }
    out += line + "\n" + Pad(indent) + "]";
  }
};

}  // namespace

std::string LayoutContentJson(const std::string& text, const std::string& name) {
  Json before = ParseJsonText(text, name);  // reports bad JSON with the parser's words
  Reader r(Tokens(text));
  Writer w;
  std::string result;
  try {
    // The reader only moves forward, so the three reads, comments above, the root value, comments
    // below, must follow the order of the text.
    w.Comments(r.Comments(), 0);
    std::unique_ptr<Node> root = r.Value();
    w.Value(*root, 0, 0, 0);
    w.out += "\n";
    w.Comments(r.Comments(), 0);
  } catch (const ContentError& e) {
    throw ContentError(name + ": cannot be laid out: " + e.what());
  }
  // Compares parsed values, so comments and spacing play no part in this check.
  if (ParseJsonText(w.out, name) != before) {
    throw ContentError(name + ": laid out, it would not read back the same");
  }
  return w.out;
}

}  // namespace sv
