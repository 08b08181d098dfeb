// Library calls at their edges, as input-checking code meets them: empty
// and out-of-range arguments to strings, builders, parsers and
// collections, printing what came back or which exception was thrown.
import java.util.ArrayList;
import java.util.HashMap;
import java.util.Iterator;
import java.util.LinkedList;
import java.util.Stack;
import java.util.Vector;

public class EdgeCalls {
    interface Call {
        Object run() throws Exception;
    }

    static void probe(String what, Call c) {
        String result;
        try {
            Object r = c.run();
            result = r instanceof int[] ? java.util.Arrays.toString((int[]) r) : String.valueOf(r);
        } catch (Exception e) {
            result = "threw " + e.getClass().getName();
        }
        System.out.println(what + " -> " + result);
    }

    public static void main(String[] args) {
        probe("indexOf neg from", new Call() { public Object run() throws Exception { return "banana".indexOf('a', -5); } });
        probe("indexOf past end", new Call() { public Object run() throws Exception { return "banana".indexOf('a', 99); } });
        probe("indexOf str neg", new Call() { public Object run() throws Exception { return "banana".indexOf("an", -1); } });
        probe("lastIndexOf big from", new Call() { public Object run() throws Exception { return "banana".lastIndexOf('a', 100); } });
        probe("lastIndexOf str from", new Call() { public Object run() throws Exception { return "banana".lastIndexOf("an", 2); } });
        probe("lastIndexOf neg", new Call() { public Object run() throws Exception { return "banana".lastIndexOf('b', -1); } });
        probe("indexOf empty", new Call() { public Object run() throws Exception { return "abc".indexOf(""); } });
        probe("lastIndexOf empty", new Call() { public Object run() throws Exception { return "abc".lastIndexOf(""); } });
        probe("substring whole", new Call() { public Object run() throws Exception { return "abc".substring(0, 3); } });
        probe("substring empty end", new Call() { public Object run() throws Exception { return "abc".substring(3); } });
        probe("substring past", new Call() { public Object run() throws Exception { return "abc".substring(4); } });
        probe("substring neg", new Call() { public Object run() throws Exception { return "abc".substring(-1, 2); } });
        probe("charAt len", new Call() { public Object run() throws Exception { return "abc".charAt(3); } });
        probe("charAt neg", new Call() { public Object run() throws Exception { return "abc".charAt(-1); } });
        probe("startsWith neg", new Call() { public Object run() throws Exception { return "abc".startsWith("a", -1); } });
        probe("regionMatches", new Call() { public Object run() throws Exception { return "Hello".regionMatches(true, 1, "XELLX", 1, 3); } });
        probe("compareTo empty", new Call() { public Object run() throws Exception { return "".compareTo("a"); } });
        probe("compareTo case", new Call() { public Object run() throws Exception { return "apple".compareTo("Apple"); } });
        probe("concat empty", new Call() { public Object run() throws Exception { return "x".concat(""); } });
        probe("replace none", new Call() { public Object run() throws Exception { return "aaa".replace("b", "c"); } });
        probe("trim controls", new Call() { public Object run() throws Exception { return "[" + "\u0001 x \u001f".trim() + "]"; } });
        probe("trim all blank", new Call() { public Object run() throws Exception { return "[" + "   ".trim() + "]"; } });
        probe("null concat", new Call() { public Object run() throws Exception { return "x".concat(null); } });
        probe("equals null", new Call() { public Object run() throws Exception { return "x".equals(null); } });
        probe("valueOf char array null", new Call() { public Object run() throws Exception { return String.valueOf((Object) null); } });
        probe("join empty", new Call() { public Object run() throws Exception { return String.join(",", new String[0]); } });
        probe("toCharArray", new Call() { public Object run() throws Exception { return new String("xyz".toCharArray(), 1, 2); } });
        probe("new String bad range", new Call() { public Object run() throws Exception { return new String("xyz".toCharArray(), 2, 5); } });
        probe("utf8 bytes", new Call() { public Object run() throws Exception { return "h\u00e9\u20ac".getBytes("UTF-8").length; } });
        probe("utf8 round trip", new Call() { public Object run() throws Exception { return new String("h\u00e9\u20ac".getBytes("UTF-8"), "UTF-8").length(); } });
        probe("bad charset", new Call() { public Object run() throws Exception { return "x".getBytes("NO-SUCH-SET").length; } });

        probe("sb delete past end", new Call() { public Object run() throws Exception { return new StringBuilder("hello").delete(2, 100); } });
        probe("sb delete bad", new Call() { public Object run() throws Exception { return new StringBuilder("hello").delete(3, 2); } });
        probe("sb insert at end", new Call() { public Object run() throws Exception { return new StringBuilder("ab").insert(2, "cd"); } });
        probe("sb insert past", new Call() { public Object run() throws Exception { return new StringBuilder("ab").insert(3, "cd"); } });
        probe("sb replace past end", new Call() { public Object run() throws Exception { return new StringBuilder("hello").replace(3, 99, "P"); } });
        probe("sb setLength grow", new Call() { public Object run() throws Exception { StringBuilder b = new StringBuilder("ab"); b.setLength(4); return b.length() + ":" + (int) b.charAt(3); } });
        probe("sb setLength neg", new Call() { public Object run() throws Exception { new StringBuilder("ab").setLength(-1); return "ok"; } });
        probe("sb charAt", new Call() { public Object run() throws Exception { return new StringBuilder("ab").charAt(2); } });
        probe("sb deleteCharAt", new Call() { public Object run() throws Exception { return new StringBuilder("ab").deleteCharAt(2); } });
        probe("sb substring", new Call() { public Object run() throws Exception { return new StringBuilder("hello").substring(1, 4); } });
        probe("sb append null sb", new Call() { public Object run() throws Exception { return new StringBuilder("a").append((StringBuilder) null); } });
        probe("sb append null str", new Call() { public Object run() throws Exception { return new StringBuilder("a").append((String) null); } });
        probe("sb indexOf", new Call() { public Object run() throws Exception { return new StringBuilder("abcabc").indexOf("c", 3) + "," + new StringBuilder("abcabc").lastIndexOf("ab"); } });
        probe("sb capacity", new Call() { public Object run() throws Exception { return new StringBuilder().capacity() + "," + new StringBuilder("abc").capacity() + "," + new StringBuilder(5).capacity(); } });

        probe("parse max", new Call() { public Object run() throws Exception { return Integer.parseInt("2147483647"); } });
        probe("parse over", new Call() { public Object run() throws Exception { return Integer.parseInt("2147483648"); } });
        probe("parse radix 36", new Call() { public Object run() throws Exception { return Integer.parseInt("zz", 36); } });
        probe("parse radix 2 neg", new Call() { public Object run() throws Exception { return Integer.parseInt("-1010", 2); } });
        probe("parse radix hex min", new Call() { public Object run() throws Exception { return Integer.parseInt("-80000000", 16); } });
        probe("parse bad radix", new Call() { public Object run() throws Exception { return Integer.parseInt("1", 99); } });
        probe("parse null", new Call() { public Object run() throws Exception { return Integer.parseInt(null); } });
        probe("parse plus", new Call() { public Object run() throws Exception { return Integer.parseInt("+"); } });
        probe("parseLong over", new Call() { public Object run() throws Exception { return Long.parseLong("9223372036854775808"); } });
        probe("parseLong min", new Call() { public Object run() throws Exception { return Long.parseLong("-9223372036854775808"); } });
        probe("parseLong L", new Call() { public Object run() throws Exception { return Long.parseLong("12L"); } });
        probe("parseDouble", new Call() { public Object run() throws Exception { return Double.parseDouble("-1.5e-3") + " " + Double.parseDouble(".5") + " " + Double.parseDouble("5.") + " " + Double.parseDouble("1e400") + " " + Double.parseDouble("NaN") + " " + Double.parseDouble("-Infinity"); } });
        probe("parseDouble suffix", new Call() { public Object run() throws Exception { return Double.parseDouble("2.5f") + " " + Double.parseDouble("7d") + " " + Double.parseDouble(" 3 "); } });
        probe("parseDouble bad", new Call() { public Object run() throws Exception { return Double.parseDouble("1.2.3"); } });
        probe("parseDouble empty", new Call() { public Object run() throws Exception { return Double.parseDouble(""); } });
        probe("parseShort over", new Call() { public Object run() throws Exception { return Short.parseShort("40000"); } });
        probe("parseByte", new Call() { public Object run() throws Exception { return Byte.parseByte("-128"); } });
        probe("toString radix", new Call() { public Object run() throws Exception { return Integer.toString(Integer.MIN_VALUE, 16) + " " + Integer.toString(255, 99) + " " + Long.toString(Long.MIN_VALUE, 2).length() + " " + Integer.toHexString(0) + " " + Integer.toBinaryString(-1).length(); } });
        probe("forDigit", new Call() { public Object run() throws Exception { return Character.forDigit(10, 10) + "|" + Character.forDigit(35, 36) + "|" + Character.digit('x', 10); } });

        probe("arraylist neg cap", new Call() { public Object run() throws Exception { return new ArrayList(-1); } });
        probe("arraylist add past", new Call() { public Object run() throws Exception { ArrayList l = new ArrayList(); l.add(1, "x"); return l; } });
        probe("arraylist set empty", new Call() { public Object run() throws Exception { return new ArrayList().set(0, "x"); } });
        probe("arraylist remove missing", new Call() { public Object run() throws Exception { ArrayList l = new ArrayList(); l.add("a"); return l.remove("b") + " " + l; } });
        probe("arraylist equals", new Call() { public Object run() throws Exception { ArrayList a = new ArrayList(), b = new ArrayList(); a.add("x"); b.add("x"); return a.equals(b) + " " + (a.hashCode() == b.hashCode()) + " " + a.hashCode(); } });
        probe("arraylist toArray", new Call() { public Object run() throws Exception { ArrayList l = new ArrayList(); l.add("q"); String[] s = (String[]) l.toArray(new String[0]); return s.length + s[0]; } });
        probe("arraylist nested", new Call() { public Object run() throws Exception { ArrayList l = new ArrayList(); l.add(l); l.add(null); return l; } });
        probe("iterator past end", new Call() { public Object run() throws Exception { Iterator it = new ArrayList().iterator(); return it.next(); } });
        probe("iterator remove twice", new Call() { public Object run() throws Exception { ArrayList l = new ArrayList(); l.add("a"); l.add("b"); Iterator it = l.iterator(); it.next(); it.remove(); it.remove(); return l; } });
        probe("linkedlist getFirst empty", new Call() { public Object run() throws Exception { return new LinkedList().getFirst(); } });
        probe("linkedlist poll empty", new Call() { public Object run() throws Exception { return new LinkedList().poll(); } });
        probe("linkedlist pop empty", new Call() { public Object run() throws Exception { return new LinkedList().pop(); } });
        probe("stack pop empty", new Call() { public Object run() throws Exception { return new Stack().pop(); } });
        probe("stack search", new Call() { public Object run() throws Exception { Stack s = new Stack(); s.push("a"); s.push("b"); s.push("c"); return s.search("a") + " " + s.search("z") + " " + s; } });
        probe("vector insert past", new Call() { public Object run() throws Exception { Vector v = new Vector(); v.insertElementAt("x", 1); return v; } });
        probe("vector first empty", new Call() { public Object run() throws Exception { return new Vector().firstElement(); } });
        probe("vector remove missing", new Call() { public Object run() throws Exception { return new Vector().removeElement("x"); } });
        probe("vector set size shrink", new Call() { public Object run() throws Exception { Vector v = new Vector(); v.addElement("a"); v.addElement("b"); v.setSize(1); return v + " " + v.size(); } });
        probe("hashmap remove missing", new Call() { public Object run() throws Exception { return new HashMap().remove("x"); } });
        probe("hashmap null value", new Call() { public Object run() throws Exception { HashMap m = new HashMap(); m.put("k", null); return m.containsKey("k") + " " + m.get("k") + " " + m.getOrDefault("k", "d") + " " + m; } });
        probe("hashmap putIfAbsent", new Call() { public Object run() throws Exception { HashMap m = new HashMap(); m.put("k", 1); return m.putIfAbsent("k", 2) + " " + m.putIfAbsent("j", 3) + " " + m; } });
        probe("hashmap equals", new Call() { public Object run() throws Exception { HashMap a = new HashMap(), b = new HashMap(); a.put("x", 1); b.put("x", 1); return a.equals(b) + " " + a.hashCode(); } });
        probe("arrays fill bad range", new Call() { public Object run() throws Exception { int[] a = new int[3]; java.util.Arrays.fill(a, 2, 1, 5); return a; } });
        probe("arrays fill past", new Call() { public Object run() throws Exception { int[] a = new int[3]; java.util.Arrays.fill(a, 1, 4, 5); return a; } });
        probe("arrays copyOfRange past", new Call() { public Object run() throws Exception { return java.util.Arrays.copyOfRange(new int[] { 1, 2 }, 1, 4); } });
        probe("arrays sort range bad", new Call() { public Object run() throws Exception { int[] a = { 3, 2, 1 }; java.util.Arrays.sort(a, 0, 4); return a; } });
        probe("arrays sort nulls", new Call() { public Object run() throws Exception { Object[] a = { "b", null, "a" }; java.util.Arrays.sort(a); return java.util.Arrays.toString(a); } });
        probe("arrays sort mixed", new Call() { public Object run() throws Exception { Object[] a = { "b", 1 }; java.util.Arrays.sort(a); return java.util.Arrays.toString(a); } });
        probe("arrays asList", new Call() { public Object run() throws Exception { return java.util.Arrays.asList("a", "b").contains("b"); } });
        probe("arrays equals null", new Call() { public Object run() throws Exception { return java.util.Arrays.equals((int[]) null, null) + " " + java.util.Arrays.equals(new int[0], null); } });
        probe("arrays hashCode obj", new Call() { public Object run() throws Exception { return java.util.Arrays.hashCode(new Object[] { "a", null, 3 }); } });
        probe("objects", new Call() { public Object run() throws Exception { return java.util.Objects.equals(null, null) + " " + java.util.Objects.hashCode(null) + " " + java.util.Objects.toString(null, "dflt") + " " + java.util.Objects.hash(1, "a"); } });
        probe("requireNonNull", new Call() { public Object run() throws Exception { return java.util.Objects.requireNonNull(null); } });
        probe("string hash of arraylist", new Call() { public Object run() throws Exception { ArrayList l = new ArrayList(); l.add("a"); l.add(Integer.valueOf(2)); return l.toString().hashCode(); } });
    }
}
